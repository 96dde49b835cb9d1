// Tweens: easing, timing, sequences, loops, kills, time scale, punch and shake, targets that die,
// and changes made from inside callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetTweens.h"

using namespace eng;

namespace {

constexpr float kEps = 1e-4f;

class TweenTest : public ::testing::Test {
protected:
    // Members are built in this order, so the driver exists before the node below asks the world
    // for its scene root.
    TestDriver driver;
    Node* node = World::SceneRoot()->CreateChild("Tweened");

    // Advances only the tweens, by dt seconds of both clocks, `frames` times.
    static void Tick(float dt, int frames = 1) {
        // Calls the manager directly, without running a frame, so nothing else in the engine
        // advances and objects waiting to be freed stay in memory.
        for (int i = 0; i < frames; ++i) TweenManager::Update(dt, dt);
    }
    float X() const { return node->AnchoredPosition().x; }
};

// --- easing

constexpr Ease kLastEase = Ease::InOutBounce;

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
    // Walks the enum by number, so the values must run without gaps from 0 to kLastEase. An ease
    // added after that one is tested only once kLastEase is moved.
    for (int i = 0; i <= static_cast<int>(kLastEase); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        // Exact comparison is intended at both ends: a tween can land on its precise end value
        // only if the curve returns exactly 1.
        EXPECT_EQ(EaseEvaluate(e, 0.f), 0.f);
        EXPECT_EQ(EaseEvaluate(e, 1.f), 1.f);
        EXPECT_EQ(EaseEvaluate(e, -0.5f), 0.f);
        EXPECT_EQ(EaseEvaluate(e, 2.f), 1.f);
        // NaN fails every ordered comparison, so a plain clamp could let it through; it has to
        // come out as 0.
        EXPECT_EQ(EaseEvaluate(e, std::nanf("")), 0.f);
        // No jumps: neighbouring samples stay close (elastic and bounce included).
        float prev = 0;
        for (int k = 1; k <= 1000; ++k) {
            const float v = EaseEvaluate(e, k / 1000.f);
            ASSERT_TRUE(std::isfinite(v));
            // Samples are 0.001 apart, so the limit of 0.05 allows slopes up to 50. That leaves
            // room for the steep elastic curves and still catches a break between two pieces of a
            // curve.
            ASSERT_LT(std::fabs(v - prev), 0.05f) << "at t=" << k / 1000.f;
            prev = v;
        }
    }
}

TEST(EaseTest, InOutPairsMirrorAndKnownValuesHold) {
    // Each family is In, Out, InOut in enum order: Out(t) = 1 - In(1 - t), InOut(0.5) = 0.5, and
    // the first half of InOut is In at double speed (back and elastic use their own in-out shape).
    for (int first = static_cast<int>(Ease::InSine); first <= static_cast<int>(Ease::InBounce); first += 3) {
        const Ease in = static_cast<Ease>(first), out = static_cast<Ease>(first + 1), inOut = static_cast<Ease>(first + 2);
        SCOPED_TRACE(EaseName(in));
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
            EXPECT_NEAR(EaseEvaluate(out, t), 1 - EaseEvaluate(in, 1 - t), 2e-4f) << "t=" << t;
        EXPECT_NEAR(EaseEvaluate(inOut, 0.5f), 0.5f, 2e-4f);
        if (in != Ease::InBack && in != Ease::InElastic) {
            EXPECT_NEAR(EaseEvaluate(inOut, 0.25f), EaseEvaluate(in, 0.5f) / 2, 2e-4f);
        }
    }
    struct Case { Ease e; float t, v; };
    // The values follow from the formulas: OutSine at 1/3 is the sine of 30 degrees, InExpo at 0.5
    // is 2 to the power -5, and OutBounce first touches the end at 1/2.75.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},    {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f}, {Ease::InQuart, 0.5f, 0.0625f}, {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutSine, 1 / 3.f, 0.5f}, {Ease::InExpo, 0.5f, 0.03125f}, {Ease::OutBounce, 1 / 2.75f, 1.f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseEvaluate(c.e, c.t), c.v, 1e-4f) << EaseName(c.e);
    // Back overshoots on the far side, elastic swings past the end.
    EXPECT_LT(EaseEvaluate(Ease::InBack, 0.3f), 0.f);
    EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.7f), 1.f);
    EXPECT_GT(EaseEvaluate(Ease::OutElastic, 0.1f), 1.f);
}

// --- timing

TEST_F(TweenTest, TweenFollowsItsEaseAndLandsExactlyOnTheEnd) {
    int completes = 0, kills = 0, starts = 0;
    // The three counters show that each hook runs exactly once over the tween's life, however the
    // frames are cut.
    Tween t = Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear)
                  .OnStart([&] { ++starts; }).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    EXPECT_EQ(TweenManager::ActiveCount(), 1u);
    EXPECT_EQ(X(), 0.f);  // nothing moves before the next Update
    Tick(0.25f);
    EXPECT_NEAR(X(), 25, kEps);
    EXPECT_NEAR(t.Elapsed(), 0.25f, kEps);
    Tick(0.5f);
    EXPECT_NEAR(X(), 75, kEps);
    // The time adds up to 1.25 s for a tween of 1 s; the surplus is dropped and the end value is
    // written exactly.
    Tick(0.5f);  // overshoots the end: clamps
    EXPECT_EQ(X(), 100.f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
    // The finished tween has left the manager, so a further update must not report completion
    // again.
    Tick(1);
    EXPECT_EQ(completes, 1);

    // The default ease is OutQuad.
    node->SetAnchoredPosition({0, 0});
    Tw::AnchorPos(node, {100, 0}, 1);
    Tick(0.5f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so x is 75 where a linear tween would be at
    // 50.
    EXPECT_NEAR(X(), 75, kEps);
}

TEST_F(TweenTest, DelayWaitsAndItsLeftoverGoesIntoTheTween) {
    int starts = 0;
    Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    Tick(0.4f);
    EXPECT_EQ(starts, 0);
    node->SetAnchoredPosition({20, 0});  // moved during the delay: the tween starts from here
    Tick(0.35f);                         // 0.25 s past the delay
    EXPECT_EQ(starts, 1);
    // The updates add up to 0.75 s, of which 0.5 s is delay. The remaining quarter second covers a
    // quarter of the way from 20 to 100, giving 40.
    EXPECT_NEAR(X(), 20 + 80 * 0.25f, kEps);
}

TEST_F(TweenTest, ValueTweensOnEveryType) {
    float f = 0;
    int i = 0;
    Vec2 v{0, 0};
    Color c = Color::Black();
    Tw::To([&] { return f; }, [&](float x) { f = x; }, 10.f, 1).SetEase(Ease::Linear);
    Tw::To([&] { return i; }, [&](int x) { i = x; }, 10, 1).SetEase(Ease::Linear);
    Tw::To([&] { return v; }, [&](Vec2 x) { v = x; }, Vec2{4, -4}, 1).SetEase(Ease::Linear);
    Tw::To([&] { return c; }, [&](Color x) { c = x; }, Color::White(), 1).SetEase(Ease::Linear);
    Tick(0.26f);
    EXPECT_NEAR(f, 2.6f, kEps);
    // The exact value is 2.6; cutting it off would give 2.
    EXPECT_EQ(i, 3);  // rounded
    EXPECT_NEAR(v.x, 1.04f, kEps);
    EXPECT_NEAR(c.g, 0.26f, kEps);
    // This runs past the end, and the exact comparisons below hold because the last write is the
    // end value itself, not a product of the curve.
    Tick(1);
    EXPECT_EQ(f, 10.f);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(v, (Vec2{4, -4}));
    EXPECT_EQ(c, Color::White());
}

TEST_F(TweenTest, NodeAndComponentFactoriesReachTheirEnds) {
    Node* holder = World::SceneRoot()->CreateChild("Holder");
    holder->SetAnchoredPosition({-50, 20});
    // The offset and the half scale make the child's local and world coordinates differ, so a Move
    // that wrote its target as a local position would miss the check on WorldPosition.
    holder->SetLocalScale(0.5f);
    Node* child = holder->CreateChild("Child");
    auto* img = node->AddComponent<Image>();
    auto* group = node->AddComponent<CanvasGroup>();
    Tw::Move(child, {30, 40}, 0.2f);
    Tw::Scale(node, 2.f, 0.2f);
    Tw::Rotate(node, 90, 0.2f);
    Tw::Size(node, {10, 20}, 0.2f);
    Tw::Color(img, Color(1, 0, 0, 1), 0.2f);
    Tw::Fill(img, 0.5f, 0.2f);
    Tw::Fade(group, 0.25f, 0.2f);
    node->SetAnchoredPosition({100, 100});
    // Two updates of 0.1 s might fall just short of 0.2 s through rounding; the third makes sure
    // the tweens have finished.
    Tick(0.1f, 3);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
    EXPECT_NEAR(child->WorldPosition().x, 30, 1e-3f);
    EXPECT_NEAR(child->WorldPosition().y, 40, 1e-3f);
    EXPECT_EQ(node->LocalScale(), (Vec2{2, 2}));
    EXPECT_EQ(node->Rotation(), 90.f);
    EXPECT_EQ(node->SizeDelta(), (Vec2{10, 20}));
    EXPECT_EQ(img->Colour(), Color(1, 0, 0, 1));
    EXPECT_EQ(img->FillAmount(), 0.5f);
    EXPECT_EQ(group->Alpha(), 0.25f);
    // Fade touches alpha only.
    Tw::Fade(img, 0.5f, 0.1f);
    Tick(0.2f);
    EXPECT_EQ(img->Colour(), Color(1, 0, 0, 0.5f));
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStartValue) {
    node->SetAnchoredPosition({5, 5});
    Tw::AnchorPos(node, {10, 0}, 1).SetRelative();
    node->SetAnchoredPosition({7, 5});  // before the start: the offset applies from here
    Tick(1);
    // The start value is taken at the first update, so the end is (7, 5) + (10, 0) = (17, 5). As
    // an absolute end it would have been (10, 0).
    EXPECT_EQ(node->AnchoredPosition(), (Vec2{17, 5}));
}

// --- sequences

TEST_F(TweenTest, SequencePlacesStepsAndRunsCallbacksInOrder) {
    Node* other = World::SceneRoot()->CreateChild("Other");
    std::vector<std::string> log;
    // Builds a callback that logs its name with the rounded x at the moment it runs. An entry such
    // as b@100 therefore proves both the order and that the tween had already been brought up to
    // that point.
    auto note = [&](const char* s) { return [&log, this, s] { log.push_back(std::string(s) + "@" + std::to_string(int(std::lround(X())))); }; };
    Sequence s = Tw::NewSequence();
    s.AppendCallback(note("a"))
        .Append(Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear))  // 0..1
        .Join(Tw::AnchorPos(other, {0, 50}, 0.5f).SetEase(Ease::Linear))  // 0..0.5
        .AppendInterval(0.5f)                                             // 1..1.5
        .AppendCallback(note("b"))                                        // 1.5
        .Append(Tw::AnchorPos(node, {0, 0}, 0.5f).SetEase(Ease::Linear))  // 1.5..2
        .InsertCallback(0.25f, note("c"))
        .OnComplete(note("done"));
    // The joined tween starts together with the step before it and is shorter, so it adds nothing:
    // 1 + 0.5 + 0.5 = 2.
    EXPECT_NEAR(s.Duration(), 2, kEps);
    Tick(0.25f);
    // Both callbacks fall within this update, at 0 and at 0.25 s. The entry a@0 shows that the
    // position is still untouched at the first, though the frame goes on to 25.
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "c@25"}));
    EXPECT_NEAR(X(), 25, kEps);
    EXPECT_NEAR(other->AnchoredPosition().y, 25, kEps);
    Tick(0.5f);
    EXPECT_NEAR(X(), 75, kEps);
    EXPECT_EQ(other->AnchoredPosition().y, 50.f);
    Tick(0.5f);  // inside the interval
    EXPECT_EQ(X(), 100.f);
    EXPECT_EQ(log.size(), 2u);
    Tick(0.5f);
    // The time is now 1.75 s, halfway through the return from 100 to 0. The callback at 1.5 s ran
    // on the way, with x still at 100.
    EXPECT_NEAR(X(), 50, kEps);
    Tick(0.5f);
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "c@25", "b@100", "done@0"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, LongFrameLandsEveryStepAndRunsCallbacksInOrder) {
    std::vector<std::string> log;
    auto note = [&](const char* s) { return [&log, this, s] { log.push_back(std::string(s) + "@" + std::to_string(int(std::lround(X())))); }; };
    Sequence s = Tw::NewSequence();
    s.Append(Tw::AnchorPos(node, {100, 0}, 0.1f).OnComplete(note("first")))
        .AppendCallback(note("between"))
        .Append(Tw::AnchorPos(node, {50, 0}, 0.1f))
        .AppendCallback(note("last"));
    // One update far longer than the whole 0.2 s sequence. Each step must reach its end before the
    // next entry runs; jumping straight to the final state would log 50 for the first two
    // callbacks.
    Tick(5);
    EXPECT_EQ(log, (std::vector<std::string>{"first@100", "between@100", "last@50"}));
    EXPECT_EQ(X(), 50.f);
}

TEST_F(TweenTest, TweenerTakesItsStartValueWhenItsStepStarts) {
    Sequence s = Tw::NewSequence();
    s.Append(Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear))
        .Append(Tw::AnchorPos(node, {100, 100}, 1).SetEase(Ease::Linear))
        .Append(Tw::AnchorPos(node, {-100, 0}, 1).SetEase(Ease::Linear).SetRelative());
    Tick(1.5f);
    // Captured at build time the second step would start from (0, 0) and be at x = 50.
    EXPECT_NEAR(X(), 100, kEps);
    // At 1.5 s the second step is halfway from (100, 0) to (100, 100).
    EXPECT_NEAR(node->AnchoredPosition().y, 50, kEps);
    Tick(1.5f);
    // The third step is relative and starts where the second ended: (100, 100) + (-100, 0) = (0,
    // 100).
    EXPECT_EQ(node->AnchoredPosition(), (Vec2{0, 100}));
}

// A component with a two-float property, for Tw::Property (the base of the widget tweens).
class Dial : public Component {
    ENG_CLASS(Dial, Component)
public:
    float v[2] = {0, 0};
    // Counted in the accessors that DialTo passes, so a test can tell whether the tween touched
    // the component at all.
    int reads = 0, writes = 0;
};

Tween DialTo(Dial* d, float a, float b, float duration) {
    // This array is gone when the function returns, so Tw::Property has to take a copy of the
    // values and not keep the pointer.
    const float end[2] = {a, b};
    return Tw::Property(
        d, 2, end, duration, [d](float* out) { ++d->reads; out[0] = d->v[0]; out[1] = d->v[1]; },
        [d](const float* in) { ++d->writes; d->v[0] = in[0]; d->v[1] = in[1]; }, "Dial");
}

TEST_F(TweenTest, PropertyTweenReadsItsStartWhenItsStepStartsAndDiesWithItsOwner) {
    auto* dial = node->AddComponent<Dial>();
    Sequence s = Tw::NewSequence();
    s.AppendInterval(1).Append(DialTo(dial, 10, -10, 1).SetEase(Ease::Linear));
    dial->v[0] = 4;  // set after the tween was built, before its step starts
    Tick(0.75f);
    // Still inside the one-second interval, so the getter must not have run yet.
    EXPECT_EQ(dial->reads, 0);
    Tick(0.75f);
    EXPECT_EQ(dial->reads, 1);
    // Halfway through the step, from the late start value of 4 towards 10, gives 7; the second
    // channel goes from 0 to -10 and is at -5. The single read shows that the start is fetched
    // once, not on each update.
    EXPECT_NEAR(dial->v[0], 7, kEps);
    EXPECT_NEAR(dial->v[1], -5, kEps);
    Tick(0.5f);
    EXPECT_EQ(dial->v[0], 10.f);
    EXPECT_EQ(dial->v[1], -10.f);

    // Bound to the component and found through its node; no accessor runs once it is destroyed.
    DialTo(dial, 0, 0, 1);
    EXPECT_TRUE(Tw::IsTweening(dial));
    EXPECT_TRUE(Tw::IsTweening(node));
    EXPECT_EQ(Tw::Kill(node), 1);
    DialTo(dial, 0, 0, 1);
    Tick(0.25f);
    // The counters are saved before the component is destroyed, and Tick runs no frame, so the
    // object can still be read afterwards to see that no accessor was called.
    const int reads = dial->reads, writes = dial->writes;
    Destroy(dial);
    Tick(0.25f, 4);
    EXPECT_EQ(dial->reads, reads);  // the memory lives until the end of the frame
    EXPECT_EQ(dial->writes, writes);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, PropertyTweenRefusesWhatItCannotTween) {
    auto* dial = node->AddComponent<Dial>();
    const float end[4] = {1, 1, 1, 1};
    auto get = [](float*) {};
    auto set = [](const float*) {};
    struct Case { const char* what; Object* owner; int channels; const float* end; bool getter, setter; bool warns; };
    // Each row spoils one argument and leaves the others valid, so a refusal can be traced to that
    // argument. From one to four channels are accepted.
    const Case cases[] = {
        {"null owner", nullptr, 1, end, true, true, true},
        {"no values", dial, 0, end, true, true, true},
        {"five values", dial, 5, end, true, true, true},
        {"no end value", dial, 1, nullptr, true, true, true},
        {"no getter", dial, 1, end, false, true, true},
        {"no setter", dial, 1, end, true, false, true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a warning from an earlier row cannot satisfy this one.
        Log::StartCapture();
        const Tween t = Tw::Property(c.owner, c.channels, c.end, 1, c.getter ? Tw::PropertyGetter(get) : nullptr,
                                     c.setter ? Tw::PropertySetter(set) : nullptr, "Dial");
        EXPECT_FALSE(t.IsActive()) << c.what;
        // The name passed as the last argument turns up in the warning, which lets the caller of a
        // shared factory be told apart in the log.
        EXPECT_EQ(Log::Contains("Tw::Dial", Log::Level::Warning), c.warns) << c.what;
        Log::StopCapture();
    }
    // A destroyed owner is no mistake: nothing to tween, quietly.
    Destroy(dial);
    Log::StartCapture();
    EXPECT_FALSE(DialTo(dial, 1, 1, 1).IsActive());
    EXPECT_FALSE(Log::Contains("Tw::", Log::Level::Warning));
    Log::StopCapture();
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, PrependIntervalDelaysEverythingBuiltSoFar) {
    bool called = false;
    Sequence s = Tw::NewSequence();
    s.Append(Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear)).InsertCallback(0, [&] { called = true; }).PrependInterval(0.5f);
    // The interval shifts the tween and the callback alike, so the sequence grows from 1 s to 1.5
    // s.
    EXPECT_NEAR(s.Duration(), 1.5f, kEps);
    Tick(0.4f);
    EXPECT_FALSE(called);
    EXPECT_EQ(X(), 0.f);
    Tick(0.35f);
    EXPECT_TRUE(called);
    // At 0.75 s in total, a quarter second of the tween itself has played.
    EXPECT_NEAR(X(), 25, kEps);
}

TEST_F(TweenTest, StartedSequenceAndNestedTweensRefuseChanges) {
    Sequence s = Tw::NewSequence();
    Tween inner = Tw::AnchorPos(node, {100, 0}, 1);
    s.Append(inner);
    EXPECT_TRUE(inner.IsNested());
    EXPECT_EQ(TweenManager::ActiveCount(), 1u);  // the inner tween plays only as part of s
    // The first update starts the sequence, and from then on its steps are fixed.
    Tick(0.1f);
    s.Append(Tw::Rotate(node, 90, 1));  // too late: refused, and the refused tween plays on its own
    inner.Kill();                       // a nested tween dies with its sequence
    EXPECT_TRUE(inner.IsActive());
    EXPECT_NEAR(s.Duration(), 1, kEps);
    EXPECT_TRUE(driver.LogContains("cannot add to a sequence", Log::Level::Warning));
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
}

// --- loops

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
    using LT = Tween::LoopType;
    struct Case { LT type; int loops; float at; float x; };
    // A quarter into the second loop, Restart is at 25, Yoyo on its way back at 75 and Incremental
    // at 100 + 25 = 125. A finished tween stays where its last loop ended: Restart at 100 without
    // a rewind, Yoyo at 100 after three loops but at 0 after two.
    const Case cases[] = {
        {LT::Restart, 3, 1.25f, 25},  {LT::Restart, 3, 3, 100},      {LT::Restart, 3, 2.1f, 10},
        {LT::Yoyo, 3, 1.25f, 75},     {LT::Yoyo, 3, 2, 0},           {LT::Yoyo, 3, 3, 100},
        {LT::Yoyo, 2, 2, 0},          {LT::Incremental, 3, 1.25f, 125}, {LT::Incremental, 3, 3, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " loops " << c.loops << " at " << c.at);
        TweenManager::Reset();
        node->SetAnchoredPosition({0, 0});
        int steps = 0, completes = 0;
        Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        // Uneven frames that straddle the loop boundaries: leftover time must carry over.
        float t = 0;
        while (t + 0.3f < c.at) { Tick(0.3f); t += 0.3f; }
        // The last update covers exactly what remains. For 1.25 s there are four updates of 0.3 s
        // and one of 0.05 s.
        Tick(c.at - t);
        EXPECT_NEAR(X(), c.x, 1e-3f);
        const bool done = c.at >= c.loops;
        EXPECT_EQ(completes, done ? 1 : 0);
        // The small addition keeps a time that rounding left just under a whole number from
        // counting one loop too few.
        EXPECT_EQ(steps, int(std::floor(c.at + 1e-4f)));
    }
}

TEST_F(TweenTest, SequenceLoopsRewindOrPlayBackwards) {
    using LT = Sequence::LoopType;
    struct Case { LT type; float at; Vec2 pos; };
    // Step one moves x over 0..1 s, step two y over 1..2 s.
    const Case cases[] = {
        {LT::Restart, 2.5f, {50, 0}},    // rewound, then half of step one
        {LT::Yoyo, 2.5f, {100, 50}},     // backwards: step two half undone
        {LT::Yoyo, 3.5f, {50, 0}},
        {LT::Yoyo, 4, {0, 0}},
        {LT::Incremental, 2.5f, {150, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " at " << c.at);
        TweenManager::Reset();
        node->SetAnchoredPosition({0, 0});
        int marks = 0;
        // The incremental case needs relative ends: the second pass begins at (100, 100) and half
        // of step one adds 50 to x, giving (150, 100).
        const bool rel = c.type == LT::Incremental;
        // Step two tweens y alone, so each step owns one axis.
        Sequence s = Tw::NewSequence();
        s.Append(Tw::To([this] { return X(); }, [this](float x) { node->SetAnchoredPosition({x, node->AnchoredPosition().y}); },
                        100.f, 1, node).SetEase(Ease::Linear).SetRelative(rel))
            .Append(Tw::To([this] { return node->AnchoredPosition().y; }, [this](float y) { node->SetAnchoredPosition({X(), y}); },
                           100.f, 1, node).SetEase(Ease::Linear).SetRelative(rel))
            .InsertCallback(1, [&] { ++marks; })
            .SetLoops(2, c.type);
        float t = 0;
        while (t + 0.2f < c.at) { Tick(0.2f); t += 0.2f; }
        Tick(c.at - t);
        EXPECT_NEAR(node->AnchoredPosition().x, c.pos.x, 1e-3f);
        EXPECT_NEAR(node->AnchoredPosition().y, c.pos.y, 1e-3f);
        // The next crossing comes at 3 s in both directions: forwards it is 2 + 1, backwards 4 -
        // 1. The cases at 2.5 s have therefore seen the mark once and the later ones twice.
        EXPECT_EQ(marks, c.at > 3 ? 2 : 1);  // the mark at 1 s is crossed once per loop
    }
}

TEST_F(TweenTest, NestedSequenceKeepsItsOwnLoopsAndCallbacks) {
    int innerSteps = 0, innerCompletes = 0, marks = 0;
    Sequence inner = Tw::NewSequence();
    inner.Append(Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete([&] { ++innerSteps; })
        .OnComplete([&] { ++innerCompletes; });
    Sequence outer = Tw::NewSequence();
    outer.AppendInterval(0.5f).Append(inner).AppendCallback([&] { ++marks; });
    // The inner sequence counts with both its loops, so the total is 0.5 + 2 * 1 = 2.5.
    EXPECT_NEAR(outer.Duration(), 2.5f, kEps);
    Tick(1);
    // Half a second of the outer interval has passed, so the inner tween is at half of its first
    // loop.
    EXPECT_NEAR(X(), 50, kEps);
    Tick(1);
    EXPECT_NEAR(X(), 50, kEps);  // second inner loop plays backwards
    EXPECT_EQ(innerSteps, 1);
    EXPECT_EQ(marks, 0);
    Tick(1);
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(innerSteps, 2);
    EXPECT_EQ(innerCompletes, 1);
    EXPECT_EQ(marks, 1);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, CompleteRunsTheRestInOrderAtOnce) {
    std::vector<int> order;
    Sequence s = Tw::NewSequence();
    s.AppendCallback([&] { order.push_back(1); })
        .Append(Tw::AnchorPos(node, {100, 0}, 1))
        .AppendCallback([&] { order.push_back(2); })
        .AppendInterval(5)
        .AppendCallback([&] { order.push_back(3); })
        .OnComplete([&] { order.push_back(4); })
        .OnKill([&] { order.push_back(5); });
    // Completing must run the callbacks still to come in their order, skip the five-second wait,
    // and end with OnComplete followed by OnKill.
    s.Complete();  // before it ever played
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(X(), 100.f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, InfiniteLoopsKeepGoingUntilKilled) {
    Tween t = Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear).SetLoops(-1);
    Tick(0.5f, 21);  // 10.5 s
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(X(), 50, 1e-2f);
    // The 21 updates add up to 10.5 s: ten whole loops and half of the eleventh.
    EXPECT_EQ(t.CompletedLoops(), 10);
    t.Complete();  // ends the current loop
    // With no last loop to jump to, Complete goes to the end of the loop being played and stops
    // the tween there.
    EXPECT_EQ(X(), 100.f);
    EXPECT_FALSE(t.IsActive());
}

// --- kill, complete, pause, handles

TEST_F(TweenTest, KillWithAndWithoutComplete) {
    struct Case { bool complete; float x; int completes; };
    // A plain kill leaves x where it was and skips OnComplete; a kill with complete moves x to the
    // end and runs it. OnKill runs once in both cases.
    for (const Case& c : {Case{false, 50, 0}, Case{true, 100, 1}}) {
        SCOPED_TRACE(c.complete);
        node->SetAnchoredPosition({0, 0});
        int completes = 0, kills = 0;
        Tween t = Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear)
                      .OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Tick(0.5f);
        t.Kill(c.complete);
        EXPECT_EQ(X(), c.x);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
        Tick(1);
        EXPECT_EQ(X(), c.x);
        t.Kill(true);  // a second kill does nothing
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTest, KillByTargetIdAndAll) {
    auto* img = node->AddComponent<Image>();
    Node* other = World::SceneRoot()->CreateChild("Other");
    Tw::AnchorPos(node, {100, 0}, 1);
    Tw::Fade(img, 0, 1);  // bound to the image, found through its node too
    Tw::Rotate(other, 90, 1).SetId(7);
    Tw::DelayedCall(1, [] {}).SetId("later");
    EXPECT_TRUE(Tw::IsTweening(node));
    // Counts the position tween and the fade that is bound to the image on the same node.
    EXPECT_EQ(Tw::Kill(node), 2);
    EXPECT_FALSE(Tw::IsTweening(node));
    EXPECT_EQ(Tw::KillById(3), 0);
    // The flag completes the tween before it is removed, so the rotation lands on 90 although no
    // update has run.
    EXPECT_EQ(Tw::KillById(7, true), 1);
    EXPECT_EQ(other->Rotation(), 90.f);
    EXPECT_EQ(Tw::KillById("later"), 1);
    Tw::AnchorPos(node, {1, 0}, 1);
    Tw::AnchorPos(other, {1, 0}, 1);
    EXPECT_EQ(Tw::KillAll(), 2);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear);
    Tick(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Tick(0.5f);
    EXPECT_NEAR(X(), 25, kEps);
    t.Play();
    Tick(0.25f);
    // The half second spent paused is not made up: 0.25 s before and 0.25 s after make half the
    // way.
    EXPECT_NEAR(X(), 50, kEps);
}

TEST_F(TweenTest, StaleAndEmptyHandlesAreHarmless) {
    Tween empty;
    // The setters on an empty handle still return a handle, so a chain built on a refused tween
    // needs no check in between.
    empty.SetEase(Ease::InBack).SetLoops(3).Pause().Play().Kill(true);
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Duration(), 0.f);
    Sequence().Append(empty).AppendCallback([] {}).Kill();

    Tween old = Tw::AnchorPos(node, {10, 0}, 0.1f);
    Tick(0.2f);
    Tick(0);  // freed: the next tween may reuse its slot
    Tween fresh = Tw::Rotate(node, 90, 1);
    // The old handle has to recognise that its tween is gone even if the slot now holds another
    // one; otherwise this would kill the rotation.
    old.Kill();
    old.SetDelay(5).OnComplete([] { FAIL(); });
    EXPECT_TRUE(fresh.IsActive());
    // Had the delay of 5 s or the failing callback reached the new tween, the rotation would not
    // be at 90 after this second or the test would fail in the callback.
    Tick(1);
    EXPECT_EQ(node->Rotation(), 90.f);
    // Factories on null or destroyed targets give inactive handles.
    EXPECT_FALSE(Tw::AnchorPos(nullptr, {1, 1}, 1).IsActive());
    EXPECT_TRUE(driver.LogContains("the target is null", Log::Level::Warning));
}

// --- time scale and zero lengths

TEST_F(TweenTest, UnscaledTweensRunWhileTimeScaleIsZeroAndScaledOnesFreeze) {
    Node* other = World::SceneRoot()->CreateChild("Other");
    Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear).SetUnscaled();
    Tw::AnchorPos(other, {100, 0}, 1).SetEase(Ease::Linear);
    bool scaledCall = false, unscaledCall = false;
    Tw::DelayedCall(0.2f, [&] { scaledCall = true; });
    Tw::DelayedCall(0.2f, [&] { unscaledCall = true; }, true);
    Time::timeScale = 0;
    // Whole frames are needed here, because the time scale is applied where the engine works out
    // its two clocks; Tick passes the same step to both.
    driver.Step(0.5);
    EXPECT_NEAR(X(), 50, 1.f);
    EXPECT_EQ(other->AnchoredPosition().x, 0.f);
    EXPECT_TRUE(unscaledCall);
    EXPECT_FALSE(scaledCall);
    Time::timeScale = 1;
    driver.Step(0.5);
    EXPECT_TRUE(scaledCall);
    // About half a second of scaled time has passed since the scale went back to 1, so x should be
    // near 50. None of the frozen half second is added.
    EXPECT_GT(other->AnchoredPosition().x, 40.f);
}

TEST_F(TweenTest, ZeroSecondDelayedCallFiresOnTheNextUpdateNotAtOnce) {
    int fired = 0;
    Tw::DelayedCall(0, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    TweenManager::Update(0, 0);  // even with no time passing
    EXPECT_EQ(fired, 1);
    // Made inside a callback during an Update: waits for the next one.
    Tw::DelayedCall(0, [&] { Tw::DelayedCall(0, [&] { fired += 10; }); });
    TweenManager::Update(0.1f, 0.1f);
    // The outer call has run and made the inner one, but the inner one must not fire within the
    // same update, so the count stays at 1.
    EXPECT_EQ(fired, 1);
    TweenManager::Update(0.1f, 0.1f);
    EXPECT_EQ(fired, 11);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, ZeroLengthSequenceCompletesAtTimeScaleZero) {
    bool called = false, completed = false;
    Sequence s = Tw::NewSequence();
    s.AppendInterval(0).Append(Tw::AnchorPos(node, {30, 0}, 0)).AppendCallback([&] { called = true; })
        .OnComplete([&] { completed = true; });
    Time::timeScale = 0;
    // The scaled step of this frame is zero. Steps without length must still run to the end, or
    // the sequence would hang for as long as the game is paused.
    driver.Frame();
    EXPECT_TRUE(called);
    EXPECT_TRUE(completed);
    EXPECT_EQ(X(), 30.f);
    EXPECT_FALSE(s.IsActive());
}

// --- punch and shake

TEST_F(TweenTest, PunchAndShakeSwingThenReturnExactlyToTheStart) {
    enum What { Pos, Scale, Rot };
    struct Case { const char* name; What what; Tween (*make)(Node*); };
    const Case cases[] = {
        {"PunchPosition", Pos, [](Node* n) { return Tw::PunchPosition(n, {40, 20}, 0.5f); }},
        {"PunchScale", Scale, [](Node* n) { return Tw::PunchScale(n, {0.3f, 0.3f}, 0.5f, 6, 0.5f); }},
        {"PunchRotation", Rot, [](Node* n) { return Tw::PunchRotation(n, 30, 0.5f); }},
        {"ShakePosition", Pos, [](Node* n) { return Tw::ShakePosition(n, 25.f, 0.5f); }},
        {"ShakeScale", Scale, [](Node* n) { return Tw::ShakeScale(n, {0.2f, 0.1f}, 0.5f, 20, 45, false); }},
        {"ShakeRotation", Rot, [](Node* n) { return Tw::ShakeRotation(n, 15, 0.5f); }},
    };
    // Puts the rotation into x, so the three kinds of value can share one distance and one
    // equality check.
    auto read = [this](What w) -> Vec2 {
        switch (w) {
            case Pos: return node->AnchoredPosition();
            case Scale: return node->LocalScale();
            case Rot: return {node->Rotation(), 0};
        }
        return {};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager::Reset();
        node->SetAnchoredPosition({10, 10});
        node->SetLocalScale(1.f);
        node->SetRotation(5);
        Tween t = c.make(node);
        // Moved before the first Update: this is the start value.
        node->SetAnchoredPosition({12, 8});
        node->SetLocalScale({1.5f, 1.5f});
        node->SetRotation(-5);
        // Taken after the move, because this is the value the tween is expected to read on its
        // first update and return to at the end.
        const Vec2 start = read(c.what);
        float maxDev = 0;
        // At most 40 updates of 1/60 s, about 0.67 s, which is enough for the 0.5 s tweens and
        // ends the loop even if one does not finish.
        for (int i = 0; i < 40 && t.IsActive(); ++i) {
            Tick(1 / 60.f);
            maxDev = std::max(maxDev, Vec2::Distance(read(c.what), start));
        }
        EXPECT_FALSE(t.IsActive());
        EXPECT_GT(maxDev, 0.01f);
        // Exact equality: an effect that left a small remainder would make a node drift after many
        // punches.
        EXPECT_EQ(read(c.what), start);
    }
}

TEST_F(TweenTest, PunchWithoutElasticityNeverCrossesTheStart) {
    Tween t = Tw::PunchPosition(node, {50, 0}, 1, 10, 0);
    float lowest = 0, highest = 0;
    while (t.IsActive()) {
        Tick(1 / 120.f);
        lowest = std::min(lowest, X());
        highest = std::max(highest, X());
    }
    // With the last argument at 0 the swing stays on the side of the punch, so x never falls below
    // the start or rises above the strength of 50.
    EXPECT_GE(lowest, 0.f);
    EXPECT_GT(highest, 20.f);
    EXPECT_LE(highest, 50.f);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndRepeatsWithTheSeed) {
    auto run = [this](uint64_t seed) {
        // Seeding just before the tween is made lets the whole path be compared: the same seed
        // must give the same positions frame by frame, another seed a different path.
        Random::Seed(seed);
        node->SetAnchoredPosition({0, 0});
        Tween t = Tw::ShakePosition(node, Vec2{10, 10}, 0.5f);
        std::vector<Vec2> path;
        while (t.IsActive()) {
            Tick(1 / 60.f);
            path.push_back(node->AnchoredPosition());
            EXPECT_LE(std::fabs(X()), 10.f + 1e-3f);
        }
        return path;
    };
    const auto a = run(3), b = run(3), c = run(4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// --- targets that die, callbacks that change things

TEST_F(TweenTest, DestroyedTargetsStopTheirTweensWithoutTouchingFreedMemory) {
    auto* img = node->AddComponent<Image>();
    Node* raw = node;
    int updates = 0, completes = 0, setterCalls = 0;
    Tw::AnchorPos(node, {100, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    Tw::Fade(img, 0, 1);
    Tw::PunchScale(node, {1, 1}, 1);
    // The accessors hold a bare pointer, so the last argument is what protects them: it binds the
    // tween to the node, and they are no longer called once the node is destroyed.
    Tw::To([raw] { return raw->Rotation(); }, [raw, &setterCalls](float r) { ++setterCalls; raw->SetRotation(r); }, 90.f, 1, node);
    // A sequence without a target of its own keeps going; its step on the node just does nothing.
    bool seqDone = false;
    Sequence s = Tw::NewSequence();
    s.AppendInterval(0.3f).Append(Tw::Scale(node, 3.f, 0.5f)).OnComplete([&] { seqDone = true; });
    driver.Frame();
    const int updatesBefore = updates, settersBefore = setterCalls;
    EXPECT_GT(updatesBefore, 0);
    node->Destroy();
    driver.Step(0.2);  // frees the node's memory at the end of the first frame
    // Well past the 0.8 s that the untargeted sequence needs, so it can complete although its step
    // on the node had nothing to do.
    driver.Step(1.5);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(setterCalls, settersBefore);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(seqDone);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
    // The fixture's pointer would otherwise refer to freed memory.
    node = World::SceneRoot()->CreateChild("Again");  // for the fixture
    // A tween on an already destroyed node never starts.
    Node* gone = World::SceneRoot()->CreateChild("Gone");
    gone->Destroy();
    EXPECT_FALSE(Tw::AnchorPos(gone, {1, 1}, 1).IsActive());
}

TEST_F(TweenTest, TargetDestroyedByACallbackMidSequenceIsSafe) {
    Node* victim = World::SceneRoot()->CreateChild("Victim");
    int after = 0;
    Sequence s = Tw::NewSequence();
    s.Append(Tw::AnchorPos(victim, {10, 0}, 0.1f))
        .AppendCallback([victim] { victim->Destroy(); })
        .Append(Tw::AnchorPos(victim, {20, 0}, 0.1f))
        .AppendCallback([&] { ++after; })
        .SetTarget(victim);
    driver.Step(1);
    // SetTarget ties the whole sequence to the node, so it stops when the node dies. A sequence
    // without a target would have gone on and counted.
    EXPECT_EQ(after, 0);  // bound to the victim: stops quietly after it died
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillCreateAndResetSafely) {
    Node* other = World::SceneRoot()->CreateChild("Other");
    std::vector<std::string> log;
    Tween later, spawned;
    Sequence s = Tw::NewSequence();
    s.AppendCallback([&] {
         log.push_back("first");
         later.Kill();  // further down the list: must not advance this frame
         spawned = Tw::AnchorPos(node, {100, 0}, 1).SetEase(Ease::Linear);
     })
        .AppendCallback([&] { log.push_back("second"); s.Kill(); })
        .AppendCallback([&] { log.push_back("third"); });
    // Made after the sequence, so it comes later in the update and the first callback can kill it
    // before its turn.
    later = Tw::AnchorPos(other, {100, 0}, 1).SetEase(Ease::Linear);
    Tick(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(other->AnchoredPosition().x, 0.f);
    EXPECT_EQ(X(), 0.f);  // created during the Update: advances from the next one
    EXPECT_TRUE(spawned.IsActive());
    Tick(0.5f);
    EXPECT_NEAR(X(), 50, kEps);

    // A hook that replaces itself, completes its own tween and resets everything.
    int hookRuns = 0;
    Tween self = Tw::AnchorPos(other, {5, 0}, 1);
    self.OnUpdate([&] {
        ++hookRuns;
        // Replaces the very function that is running, so the manager has to keep it alive until it
        // returns. The count of 1 below shows that the replacement is not called by the Complete
        // that follows.
        self.OnUpdate([&] { ++hookRuns; });
        self.Complete();
    });
    bool resetCompleted = false;
    // The reset removes the delayed call while its callback is still running, so its own
    // completion must not be reported afterwards.
    Tw::DelayedCall(0, [&] { TweenManager::Reset(); }).OnComplete([&] { resetCompleted = true; });
    Tick(0.1f);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(other->AnchoredPosition().x, 5.f);
    EXPECT_FALSE(resetCompleted);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
    EXPECT_FALSE(spawned.IsActive());
    // One more update after the reset shows that the manager can still run once its list was
    // emptied from inside an update.
    Tick(0.1f);
}

TEST_F(TweenTest, ResetKillsEverythingWithoutCallbacks) {
    int calls = 0;
    Tw::AnchorPos(node, {100, 0}, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    Tw::DelayedCall(0, [&] { ++calls; });
    Sequence s = Tw::NewSequence();
    s.Append(Tw::Rotate(node, 10, 1).OnKill([&] { ++calls; }));
    Tick(0.1f);
    // Only the zero-second call has fired. The other hooks are still waiting, and the count must
    // stay at 1 through the reset and the update after it.
    EXPECT_EQ(calls, 1);
    TweenManager::Reset();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
    EXPECT_FALSE(s.IsActive());
    Tick(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
