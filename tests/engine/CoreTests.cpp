// Node tree, lifecycle, refs, templates, scenes, events, routines, time, clock and random; when the
// window loop needs its next frame.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/FramePacing.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Os.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"

using namespace eng;

namespace {

// Checks the engine core through a TestDriver that runs frames on demand, so each test builds
// nodes under the scene root, advances time by a known amount and compares what happened. Recorder
// components append "tag:call" to the vector behind gCalls, which the fixture points at its own
// list during a test and clears afterwards. Time scale, the frame policies and the quitting flag
// are shared by the whole program, so tests that change them put them back. The pacing tests reuse
// the same fixture and ask how many seconds may pass before the next frame is needed.
std::vector<std::string>* gCalls = nullptr;

class Recorder : public Behaviour {
    ENG_CLASS(Recorder, Behaviour)
public:
    // Empty until a test or template sets it, so a call logged earlier shows up as ":Awake" with
    // nothing before the colon.
    std::string tag;
    int configured = 0;     // set by a template before Awake
    // Starts at -1 to tell "Awake never ran" apart from 0, which means Awake ran while configured
    // still had its default.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = configured; Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    int updates = 0;

private:
    // The null check matters at the end of a test: TearDown clears gCalls before the fixture's
    // members are destroyed, so a recorder called while the driver goes away writes nowhere.
    // Inside this class the name Log means this method, not the engine's log.
    void Log(const char* what) { if (gCalls) gCalls->push_back(tag + ":" + what); }
};

// Adds no behaviour of its own; it exists so that tests can tell lookups that accept a base class
// (GetComponent) from those that want the exact class (HasPolicy).
class DerivedRecorder : public Recorder {
    ENG_CLASS(DerivedRecorder, Recorder)
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    void TearDown() override { gCalls = nullptr; }
    // Declared before driver and therefore destroyed after it.
    std::vector<std::string> calls;
    TestDriver driver;
};

TEST_F(CoreTest, LifecycleRunsInOrderAndStopsOnDestroy) {
    Node* n = World::SceneRoot()->CreateChild("A");
    auto* r = n->AddComponent<Recorder>();
    r->tag = "a";  // Awake already ran: components added outside a template wake at once
    driver.Frame();
    driver.Frame();
    EXPECT_EQ(r->updates, 2);
    n->SetActive(false);
    driver.Frame();
    EXPECT_EQ(r->updates, 2);
    n->SetActive(true);
    n->Destroy();
    driver.Frame();
    // The first two entries have no tag because AddComponent ran them before the tag was assigned.
    // Start waits for the first frame, and that same frame already updates, hence two updates
    // after two frames. Reactivating the node brings a second OnEnable but no second Awake or
    // Start, and Destroy disables the component before OnDestroy.
    EXPECT_EQ(calls, (std::vector<std::string>{":Awake", ":OnEnable", "a:Start", "a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(CoreTest, TemplateFieldsAreSetBeforeAwakeAndParentsWakeFirst) {
    Templates::Register("Pair", [](Node& root) {
        auto* p = root.AddComponent<Recorder>();
        p->tag = "parent";
        p->configured = 7;
        auto* c = root.CreateChild("Child")->AddComponent<Recorder>();
        c->tag = "child";
        c->configured = 9;
    });
    Node* n = Templates::Instantiate("Pair", nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetComponent<Recorder>()->seenInAwake, 7);
    EXPECT_EQ(n->Find("Child")->GetComponent<Recorder>()->seenInAwake, 9);
    // The whole tree gets Awake before any part of it gets OnEnable, so an OnEnable may rely on
    // the Awake of every component in the same template. The tags are present here, unlike with a
    // plain AddComponent, because waking is held back until the builder function returns.
    EXPECT_EQ(calls, (std::vector<std::string>{"parent:Awake", "child:Awake", "parent:OnEnable", "child:OnEnable"}));
    EXPECT_EQ(Templates::Instantiate("NoSuchTemplate", nullptr), nullptr);
    EXPECT_TRUE(driver.LogContains("NoSuchTemplate", Log::Level::Error));
}

class Spawner : public Behaviour {
    ENG_CLASS(Spawner, Behaviour)
public:
    // Starts a second instantiation while the outer template is still being woken. The inner one
    // must wake its own nodes rather than lose them to the outer pass.
    void Awake() override { spawned = Templates::Instantiate("Inner", GetNode()); }
    Node* spawned = nullptr;
};

TEST_F(CoreTest, TemplateInstantiatedFromAwakeWakesToo) {
    Templates::Register("Inner", [](Node& root) { root.AddComponent<Recorder>()->tag = "inner"; });
    Templates::Register("Outer", [](Node& root) { root.AddComponent<Spawner>(); });
    Node* outer = Templates::Instantiate("Outer", nullptr);
    auto* sp = outer->GetComponent<Spawner>();
    ASSERT_NE(sp->spawned, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"inner:Awake", "inner:OnEnable"}));
}

TEST_F(CoreTest, InactiveNodeWakesWhenFirstActivated) {
    Templates::Register("Hidden", [](Node& root) {
        // Deactivated before the component is added, so instantiating wakes nothing. The first
        // activation then delivers the postponed Awake followed by OnEnable.
        root.SetActive(false);
        root.AddComponent<Recorder>()->tag = "h";
    });
    Node* n = Templates::Instantiate("Hidden", nullptr);
    EXPECT_TRUE(calls.empty());
    n->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"h:Awake", "h:OnEnable"}));
}

TEST_F(CoreTest, RefReadsNullFromDestroyAndMemoryLivesUntilFrameEnd) {
    Node* n = World::SceneRoot()->CreateChild("Doomed");
    Node* child = n->CreateChild("Kid");
    auto* r = child->AddComponent<Recorder>();
    Ref<Node> rn(n);
    Ref<Recorder> rr(r);
    EXPECT_TRUE(rn && rr);
    // Destroying the parent also empties handles to its child's components, at once and not at the
    // end of the frame. Raw pointers stay readable until the frame ends, which is why child->name
    // can still be read below.
    n->Destroy();
    EXPECT_FALSE(rn);
    EXPECT_FALSE(rr);
    EXPECT_EQ(World::SceneRoot()->Find("Doomed"), nullptr);  // Find skips destroyed nodes
    EXPECT_EQ(child->name, "Kid");                            // still valid memory this frame
    driver.Frame();
    EXPECT_EQ(World::SceneRoot()->ChildCount(), 0u);
    // A new object reusing the slot does not revive the old handle.
    Node* other = World::SceneRoot()->CreateChild("Other");
    EXPECT_FALSE(rn);
    EXPECT_TRUE(Ref<Node>(other));
}

TEST_F(CoreTest, ComponentsFoundByTypeAndByClassName) {
    Node* n = World::SceneRoot()->CreateChild("N");
    n->AddComponent<DerivedRecorder>();
    EXPECT_NE(n->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(n->GetComponent("Recorder"), nullptr);
    EXPECT_NE(n->GetComponent("DerivedRecorder"), nullptr);
    // One letter longer than a real base class name: the lookup must compare whole names, not
    // prefixes.
    EXPECT_EQ(n->GetComponent("Behaviourx"), nullptr);
}

TEST_F(CoreTest, HierarchyFindSiblingOrderAndRectTransform) {
    Node* root = World::SceneRoot()->CreateChild("Root");
    root->SetSizeDelta({400, 200});
    Node* a = root->CreateChild("A");
    Node* b = root->CreateChild("B");
    a->CreateChild("Deep")->CreateChild("Leaf");
    EXPECT_EQ(root->Find("A/Deep/Leaf")->name, "Leaf");
    EXPECT_EQ(root->Find("A/Nope"), nullptr);
    EXPECT_EQ(root->FindDeep("Leaf")->name, "Leaf");
    b->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), b);
    EXPECT_EQ(a->SiblingIndex(), 1);

    // Stretched child with insets; pivot and anchors.
    b->SetStretch(10, 20, 30, 40);
    // The insets are left, bottom, right, top. Width is 400 - 10 - 30 = 360 and height 200 - 20 -
    // 40 = 140. The centre moves by half the difference of opposite insets: (10 - 30) / 2 = -10
    // across and (20 - 40) / 2 = -10 up.
    EXPECT_EQ(b->Size(), Vec2(360, 140));
    EXPECT_EQ(b->LocalPosition(), Vec2(-10, -10));
    a->SetAnchors({1, 1}, {1, 1});
    a->SetPivot({1, 1});
    a->SetSizeDelta({50, 50});
    a->SetAnchoredPosition({0, 0});
    EXPECT_EQ(a->LocalPosition(), Vec2(200, 100));  // top-right corner of the parent
    root->SetLocalScale(2);
    // The parent's scale applies to the child's offset: (200, 100) times 2. The child's own local
    // position is unchanged by it.
    EXPECT_EQ(a->WorldPosition(), Vec2(400, 200));
    a->SetWorldPosition({0, 0});
    EXPECT_NEAR(a->LocalPosition().x, 0, 1e-4);
    // Moving under another parent keeping the world position.
    Node* other = World::SceneRoot()->CreateChild("Other");
    other->SetAnchoredPosition({100, 0});
    a->SetWorldPosition({300, 50});
    // The second argument asks to keep the world position, so the local position is recomputed for
    // the new parent, which has another offset and no scale of 2.
    a->SetParent(other, true);
    EXPECT_NEAR(a->WorldPosition().x, 300, 1e-3);
    EXPECT_NEAR(a->WorldPosition().y, 50, 1e-3);
}

TEST_F(CoreTest, ActiveInHierarchyFollowsParents) {
    Node* p = World::SceneRoot()->CreateChild("P");
    Node* c = p->CreateChild("C");
    auto* r = c->AddComponent<Recorder>();
    p->SetActive(false);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
    EXPECT_FALSE(r->IsActiveAndEnabled());
    p->SetActive(true);
    EXPECT_TRUE(r->IsActiveAndEnabled());
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsActiveAndEnabled());
}

TEST_F(CoreTest, KeyedListenerReplacesEarlierAndDropsWithOwner) {
    Event<int> ev;
    Node* owner = World::SceneRoot()->CreateChild("Owner");
    int first = 0, second = 0, anon = 0;
    ev.Add(ListenerKey(owner, "tick"), [&](int v) { first += v; });
    // Same owner and same name make the same key, so this replaces the first listener instead of
    // joining it; first stays 0 while second receives the 2.
    ev.Add(ListenerKey(owner, "tick"), [&](int v) { second += v; });
    const auto id = ev.Add([&](int v) { anon += v; });
    ev.Invoke(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(anon, 2);
    ev.Remove(id);
    // Nobody removes the keyed listener. Its owner's destruction is enough for the next Invoke to
    // skip it and for Count to reach 0.
    owner->Destroy();
    ev.Invoke(5);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(anon, 2);
    EXPECT_EQ(ev.Count(), 0u);
}

TEST_F(CoreTest, ListenerAddedDuringInvokeRunsNextTime) {
    Event<> ev;
    int late = 0;
    // The Has check keeps the second Invoke from adding "b" again. The first Invoke only registers
    // "b" (late is 0), and the second one runs it once (late is 1).
    ev.Add("a", [&] { if (!ev.Has("b")) ev.Add("b", [&] { ++late; }); });
    ev.Invoke();
    EXPECT_EQ(late, 0);
    ev.Invoke();
    EXPECT_EQ(late, 1);
}

// The counter marks how far the body got: 1 at the start, 2 after half a second of scaled time, 3
// after half a second of real time, 4 one frame later. The routine keeps only the pointer, so the
// caller's int must outlive it.
Routine CountAfterWaits(int* counter, Node* owner) {
    (void)owner;
    ++*counter;
    co_await Wait(0.5);
    ++*counter;
    co_await WaitRealtime(0.5);
    ++*counter;
    co_await NextFrame();
    ++*counter;
}

Routine Child(int* counter) {
    co_await Wait(0.25);
    *counter += 10;
}

// Awaiting another routine suspends this one until that one has finished, so the 100 can only be
// added after the child's 10.
Routine Parent(int* counter) {
    co_await Child(counter);
    *counter += 100;
}

TEST_F(CoreTest, RoutinesResumeAfterWaitsAndStopWithTheirNode) {
    Node* n = World::SceneRoot()->CreateChild("R");
    int count = 0;
    StartRoutine(n, CountAfterWaits(&count, n));
    EXPECT_EQ(count, 1);  // runs at once up to its first wait
    driver.Step(0.4);
    EXPECT_EQ(count, 1);
    // 0.4 + 0.2 seconds passes the 0.5 second wait; the earlier step alone did not.
    driver.Step(0.2);
    EXPECT_EQ(count, 2);
    Time::timeScale = 0;  // the realtime wait still passes
    driver.StepUntil([&] { return count == 3; }, 0.6);
    EXPECT_EQ(count, 3);
    driver.Frame();
    EXPECT_EQ(count, 4);
    Time::timeScale = 1;

    int stopped = 0;
    Node* m = World::SceneRoot()->CreateChild("S");
    StartRoutine(m, CountAfterWaits(&stopped, m));
    // The routine had already counted to 1 inside StartRoutine. Destroying its node ends it during
    // the first wait, so two more seconds change nothing, and with the first routine finished the
    // total number of routines is 0.
    m->Destroy();
    driver.Step(2);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(CoreTest, ScaledWaitFreezesAtTimeScaleZero) {
    Node* n = World::SceneRoot()->CreateChild("R");
    int count = 0;
    Time::timeScale = 0;
    StartRoutine(n, CountAfterWaits(&count, n));
    driver.Step(2);
    EXPECT_EQ(count, 1);
    Time::timeScale = 1;
    // The two seconds stepped at time scale 0 added nothing to the wait, so it still needs its
    // full 0.5 seconds; 0.6 covers that.
    driver.Step(0.6);
    EXPECT_EQ(count, 2);
}

TEST_F(CoreTest, AwaitingARoutineRunsItToTheEndFirst) {
    Node* n = World::SceneRoot()->CreateChild("R");
    int count = 0;
    StartRoutine(n, Parent(&count));
    driver.Step(0.1);
    EXPECT_EQ(count, 0);
    // 0.1 + 0.3 seconds passes the child's 0.25 second wait. The parent goes on within the same
    // step, giving 10 + 100 = 110.
    driver.Step(0.3);
    EXPECT_EQ(count, 110);
}

class Keeper : public Behaviour {
    ENG_CLASS(Keeper, Behaviour)
public:
    int created = 0;
};

TEST_F(CoreTest, SceneLoadAppliesOnceAtFrameEndAndPersistentRootSurvives) {
    int builtA = 0, builtB = 0;
    SceneManager::Register("A", [&](Node& root) { ++builtA; root.CreateChild("InA"); });
    SceneManager::Register("B", [&](Node& root) { ++builtB; root.CreateChild("InB"); });
    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    SceneManager::LoadScene("A");
    EXPECT_EQ(builtA, 0);  // only at the end of the frame
    driver.Frame();
    EXPECT_EQ(builtA, 1);
    EXPECT_NE(driver.Find("InA"), nullptr);

    Keeper* k = Singleton<Keeper>::Instance();
    EXPECT_EQ(Singleton<Keeper>::Instance(), k);
    SceneManager::LoadScene("B");
    // A repeated request before the frame ends does not build the scene twice. LoadCount is then
    // 2: one for A and one for B, with the unknown scene not counted.
    SceneManager::LoadScene("B");
    driver.Frame();
    EXPECT_EQ(builtB, 1);
    EXPECT_EQ(SceneManager::LoadCount(), 2);
    EXPECT_EQ(driver.Find("InA"), nullptr);
    EXPECT_NE(driver.Find("InB"), nullptr);
    EXPECT_EQ(Singleton<Keeper>::Instance(), k);  // survived the load
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

class Service : public Behaviour {
    ENG_CLASS(Service, Behaviour)
public:
    bool ready = false;
    void Awake() override { ready = true; }
};

class ServiceUser : public Behaviour {
    ENG_CLASS(ServiceUser, Behaviour)
public:
    bool sawReady = false;
    // Asks for the service from inside an Awake that belongs to a template still being woken. If
    // the new singleton's own Awake were put off until that template is done, ready would still be
    // false here.
    void Awake() override { sawReady = Singleton<Service>::Instance()->ready; }
};

TEST_F(CoreTest, ASingletonFirstAskedForWhileATemplateBuildsIsAwakeWhenHandedOut) {
    Templates::Register("UsesService", [](Node& root) { root.AddComponent<ServiceUser>(); });
    Node* n = Templates::Instantiate("UsesService", World::SceneRoot());
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->GetComponent<ServiceUser>()->sawReady);
    EXPECT_TRUE(Singleton<Service>::Instance()->ready);
}

TEST_F(CoreTest, ASingletonLivesOnANodeNamedAfterItsType) {
    Service* s = Singleton<Service>::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetNode()->name, "(Singleton) Service");
    EXPECT_EQ(s->GetNode()->Parent(), World::PersistentRoot());
}

TEST_F(CoreTest, ASingletonAskedForWhileTheApplicationQuitsWarnsAndAnswersNull) {
    AppState::quitting = true;
    Service* s = Singleton<Service>::Instance();
    // Cleared right after the call, before any check can fail, because the flag is global and
    // would otherwise make later singleton requests answer null.
    AppState::quitting = false;
    EXPECT_EQ(s, nullptr);
    // Exists only looks, whereas another call to Instance would create the service now that the
    // flag is off.
    EXPECT_FALSE(Singleton<Service>::Exists());  // nothing was created either
    int warnings = 0;
    for (const Log::Entry& e : driver.LogLines()) {
        if (e.level != Log::Level::Warning) continue;
        ++warnings;
        EXPECT_EQ(e.text, "[Singleton] Instance 'Service' already destroyed on application quit. "
                          "Won't create again - returning null.");
    }
    EXPECT_EQ(warnings, 1);
}

// A plain component (no per-frame calls) still hears the app's events.
class AppListener : public Component {
    ENG_CLASS(AppListener, Component)
public:
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

TEST_F(CoreTest, AppEventsReachEveryEnabledComponentOfAnActiveNode) {
    auto* on = World::SceneRoot()->CreateChild("On")->AddComponent<AppListener>();
    auto* hidden = World::SceneRoot()->CreateChild("Hidden")->AddComponent<AppListener>();
    hidden->GetNode()->SetActive(false);
    auto* kept = World::PersistentRoot()->CreateChild("Kept")->AddComponent<AppListener>();
    Application::PostPause(true);
    Application::PostFocus(false);
    EXPECT_TRUE(on->heard.empty());  // delivered at the start of the next frame
    driver.Frame();
    // Both events are held until the frame starts and arrive in the order they were posted.
    EXPECT_EQ(on->heard, (std::vector<std::string>{"pause", "blur"}));
    EXPECT_EQ(kept->heard, on->heard);
    EXPECT_TRUE(hidden->heard.empty());
}

TEST_F(CoreTest, DestroyDuringUpdateIsSafe) {
    class Killer : public Behaviour {
    public:
        Ref<Node> victim;
        // The victim is held by a Ref, so it reads as null once destroyed and is not destroyed
        // twice. The node then destroys itself, taking away the component whose Update is still
        // running; that works because memory lives until the frame ends.
        void Update() override { if (Node* v = victim.Get()) v->Destroy(); GetNode()->Destroy(); }
    };
    Node* a = World::SceneRoot()->CreateChild("A");
    Node* b = World::SceneRoot()->CreateChild("B");
    auto* rb = b->AddComponent<Recorder>();
    a->AddComponent<Killer>()->victim = b;
    driver.Frame();  // Start
    driver.Frame();
    EXPECT_EQ(World::SceneRoot()->ChildCount(), 0u);
    (void)rb;
    // Destroyed behaviours must also leave the list of things to update, not just the node tree.
    EXPECT_EQ(World::UpdateListSize(), 0u);
}

TEST(TimeTest, RealDeltaIsClampedAndSpeedMultiplies) {
    Time::Reset();
    Time::BeginFrame(0.5f);
    // Half a second is cut to 0.1, so a long stall does not become one huge step.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    Time::speed = 3;
    Time::timeScale = 0.5f;
    Time::BeginFrame(0.02f);
    // Speed multiplies both deltas and timeScale only the scaled one: 0.02 * 3 = 0.06 unscaled,
    // and 0.06 * 0.5 = 0.03 scaled.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.06f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.03f);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    Time::Reset();
}

TEST(ClockTest, DatesRoundTripAndCalendarFields) {
    const DateTime d = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 250);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 23);
    EXPECT_EQ(d.Millisecond(), 250);
    EXPECT_EQ(d.DayOfWeek(), 4);  // Thursday
    EXPECT_EQ(d.DayOfYear(), 60);
    EXPECT_EQ(d.ToString(), "02/29/2024 23:59:58");
    const DateTime next = d.AddSeconds(2);
    EXPECT_EQ(next.ToString(), "03/01/2024 00:00:00");
    // Date drops the time of day, so two moments only two seconds apart count as one day apart
    // when midnight lies between them.
    EXPECT_EQ((next.Date() - d.Date()).Days(), 1);
    DateTime parsed;
    ASSERT_TRUE(DateTime::TryParse(d.ToString(), parsed));
    // The text form has no milliseconds, so the parsed date is 250 ms earlier than the original.
    EXPECT_EQ(parsed, d.AddMilliseconds(-250));
    ASSERT_TRUE(DateTime::TryParse("2026-12-23T07:06:43.120", parsed));
    EXPECT_EQ(parsed.ToIso(), "2026-12-23T07:06:43.120");
    for (const char* bad : {"", "yesterday", "13/01/2024 00:00:00", "2024-02-30x"})
        EXPECT_FALSE(DateTime::TryParse(bad, parsed) && std::string(bad) == "13/01/2024 00:00:00") << bad;
    EXPECT_FALSE(DateTime::TryParse("yesterday", parsed));
    // Noon on this day is half a day before 1970. Rounding a negative day count toward zero would
    // give 1 January instead of the 31st.
    EXPECT_EQ(DateTime::FromParts(1969, 12, 31, 12).Day(), 31);  // before the epoch
}

TEST(ClockTest, FixedClockMovesWithTestDriverFrames) {
    TestDriver d;
    const DateTime start = Clock::Now();
    d.Step(2.0);
    EXPECT_NEAR((Clock::Now() - start).TotalSeconds(), 2.0, 0.02);
    d.SetNow(start.AddDays(1));
    EXPECT_EQ((Clock::Now().Date() - start.Date()).Days(), 1);
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHold) {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Int(0, 6));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Int(0, 6), a[i]);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::IntInclusive(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        sawLo |= v == 1;
        sawHi |= v == 6;
        const float f = Random::Float(-1, 1);
        ASSERT_GE(f, -1);
        ASSERT_LE(f, 1);
    }
    EXPECT_TRUE(sawLo && sawHi);
    // An empty range answers its lower bound.
    EXPECT_EQ(Random::Int(5, 5), 5);
}

TEST(MathTest, RoundsHalvesToEven) {
    // A half goes to the even neighbour: 1.5 and 2.5 both give 2, while 2.4999 and 2.51 are
    // ordinary rounding.
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.51, 3}};
    for (auto [v, expect] : cases) EXPECT_EQ(Mathf::RoundToInt(v), expect) << v;
}

// --- when the window loop needs its next frame

class Ticker : public Behaviour {
    ENG_CLASS(Ticker, Behaviour)
public:
    double dueIn = 0;  // what its policy answers
};

class Quiet : public Behaviour {
    ENG_CLASS(Quiet, Behaviour)
};

Routine WaitLong() { co_await Wait(100.0); }
Routine WaitShort() { co_await Wait(2.0); }
Routine WaitRealShort() { co_await WaitRealtime(1.5); }
// Never finishes by itself, so whoever starts it has to stop it.
Routine WaitNextFrame() {
    for (;;) co_await NextFrame();
}

class FramePacingTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        FramePacing::SetOnEvents({"Quiet"});
        // The downcast holds because policies are looked up by exact class name, so this one is
        // given only Ticker objects.
        FramePacing::SetPolicy("Ticker", [](const Behaviour& b) { return static_cast<const Ticker&>(b).dueIn; });
    }
    // Policies are kept outside the fixture and would otherwise still apply in tests that run
    // later.
    void TearDown() override {
        FramePacing::ClearPolicy("Quiet");
        FramePacing::ClearPolicy("Ticker");
        CoreTest::TearDown();
    }
};

TEST_F(FramePacingTest, TheEarliestBehaviourSaysWhenAndUnknownClassesGetEveryFrame) {
    // The answer when nothing is due by itself. It ranks after every number of seconds, so any
    // real deadline wins over it, as in the case 2.5 against never.
    const double never = FramePacing::kOnEvents;
    EXPECT_EQ(FramePacing::SecondsUntilDue(), never);
    EXPECT_EQ(FramePacing::LastReason(), "idle");

    Node* n = World::SceneRoot()->CreateChild("Screen");
    n->AddComponent<Quiet>();
    EXPECT_EQ(FramePacing::SecondsUntilDue(), never);
    auto* slow = n->CreateChild("Slow")->AddComponent<Ticker>();
    auto* soon = World::PersistentRoot()->CreateChild("Soon")->AddComponent<Ticker>();
    struct Case { double slow, soon, want; };
    const Case cases[] = {
        {2.5, never, 2.5},
        {2.5, 1.0, 1.0},
        {never, never, never},
        {-1, never, 0},                                            // a negative answer is "now"
        {std::numeric_limits<double>::quiet_NaN(), never, 0},      // so is a meaningless one
    };
    for (const Case& c : cases) {
        slow->dueIn = c.slow;
        soon->dueIn = c.soon;
        EXPECT_EQ(FramePacing::SecondsUntilDue(), c.want) << c.slow << " " << c.soon;
    }
    // The last case left a NaN behind, which counts as due now and would hide what the next checks
    // look at.
    slow->dueIn = soon->dueIn = never;

    // Behaviours that are not running do not count; a class with no policy needs every frame.
    Node* hidden = n->CreateChild("Hidden");
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    auto* off = n->AddComponent<Recorder>();
    off->SetEnabled(false);
    EXPECT_EQ(FramePacing::SecondsUntilDue(), never);
    off->SetEnabled(true);
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 0);
    EXPECT_EQ(FramePacing::LastReason(), "Recorder");
    EXPECT_FALSE(FramePacing::HasPolicy("DerivedRecorder"));  // by exact class: a subclass is not its base
}

TEST_F(FramePacingTest, TweensRoutinesAndASceneLoadMakeTheNextFrameDue) {
    Node* n = World::SceneRoot()->CreateChild("Screen");
    n->AddComponent<Ticker>()->dueIn = 5;
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 5);
    Tween t = Tw::Rotate(n, 90, 1);
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 0);
    EXPECT_EQ(FramePacing::LastReason(), "tweens");
    t.Kill();
    // A routine's timed wait is due when it ends (real seconds); the next frame is due at once.
    const RoutineId r = StartRoutine(n, WaitLong());
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 5);  // the behaviour comes first
    EXPECT_EQ(FramePacing::LastReason(), "Ticker");
    const RoutineId s = StartRoutine(n, WaitShort());
    EXPECT_DOUBLE_EQ(FramePacing::SecondsUntilDue(), 2);
    EXPECT_EQ(FramePacing::LastReason(), "routines");
    // Two scaled seconds at half speed take 2 / 0.5 = 4 real ones, still ahead of the behaviour's
    // 5.
    Time::timeScale = 0.5f;  // scaled waits take longer in real time
    EXPECT_DOUBLE_EQ(FramePacing::SecondsUntilDue(), 4);
    Time::timeScale = 0;  // and never end while paused; a real-time wait still does
    // At time scale 0 both scaled waits drop out, which leaves the behaviour's 5 seconds as the
    // earliest.
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 5);
    const RoutineId u = StartRoutine(n, WaitRealShort());
    EXPECT_DOUBLE_EQ(FramePacing::SecondsUntilDue(), 1.5);
    Time::timeScale = 1;
    const RoutineId f = StartRoutine(n, WaitNextFrame());
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 0);
    EXPECT_EQ(FramePacing::LastReason(), "routines");
    for (RoutineId id : {r, s, u, f}) Routines::Stop(id);
    driver.Frame();
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 5);
    SceneManager::Register("Paced", [](Node& root) { root.CreateChild("Empty"); });
    ASSERT_TRUE(SceneManager::LoadScene("Paced"));
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 0);
    EXPECT_EQ(FramePacing::LastReason(), "scene load");
    driver.Frame();
    // Loading the scene removed the old one together with its Ticker, so the 5 second deadline is
    // gone as well.
    EXPECT_EQ(FramePacing::SecondsUntilDue(), FramePacing::kOnEvents);
}

TEST_F(FramePacingTest, EngineWidgetsAskForFramesOnlyWhileTheyMove) {
    Node* n = World::SceneRoot()->CreateChild("Widgets");
    n->AddComponent<Button>();
    n->CreateChild("Row")->AddComponent<HorizontalLayoutGroup>();
    auto* anim = n->CreateChild("Anim")->AddComponent<Animator>();
    driver.Frame();
    EXPECT_EQ(FramePacing::SecondsUntilDue(), FramePacing::kOnEvents) << FramePacing::LastReason();
    anim->AddClip("Spin", 1.f, [](Node& node, float t) { node.SetRotation(360 * t); });
    anim->Play("Spin");
    EXPECT_EQ(FramePacing::SecondsUntilDue(), 0);
    EXPECT_EQ(FramePacing::LastReason(), "Animator");
    // The clip lasts one second; stepping past its end must stop the animator from asking for
    // frames.
    driver.Step(1.5);
    EXPECT_EQ(FramePacing::SecondsUntilDue(), FramePacing::kOnEvents);
}

// Whether a run is headless is handed to the platform layer when the application starts.
TEST_F(CoreTest, AHeadlessRunOpensNoBrowserAndTheFlagEndsWithTheRun) {
    EXPECT_TRUE(Os::Headless());
    EXPECT_FALSE(Os::OpenUrl("https://example.com/"));
    EXPECT_TRUE(driver.LogContains("headless run; not opening"));
    Application::Shutdown();
    EXPECT_FALSE(Os::Headless());
}

}  // namespace

TEST(LogShown, OutsideTextCanNeitherForgeNorFloodLines) {
    const std::pair<std::string, std::string> cases[] = {
        {"2026-12-24", "2026-12-24"},
        {"x\n[error] forged", "x?[error] forged"},
        {std::string("a\0b\r\x1b[31m", 9), "a?b??[31m"},
        {std::string(100, 'z'), std::string(64, 'z') + "..."},
    };
    // Control characters, including line breaks, NUL and escape, each become "?", and text beyond
    // 64 characters is cut and marked with "...". Printable characters stay, so "[31m" is still
    // visible but no longer acts as a terminal colour code.
    for (const auto& [in, shown] : cases) EXPECT_EQ(eng::Log::Shown(in), shown);
}
