// The UI layer's safe area and pools, button feedback next to other animations, the counting
// label, the screenshot share, and the sound and analytics stand-ins the kit calls.
#include "UiTestSupport.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "backend/KSConfig.h"
#include "engine/core/Screen.h"
#include "engine/ui/Label.h"
#include "backend/AnalyticsCtr.h"
#include "services/SoundManager.h"
#include "ui/CollectionAnimCtr.h"
#include "ui/CommonUtilities.h"
#include "ui/FloaterText.h"
#include "ui/KSButton.h"
#include "ui/UIThemeData.h"

using T = Collectable::Type;
using Insets = KestruneBridgeCtr::Insets;

namespace {

// The insets of a rect stretched over its parent (left + right = -width delta, and so on).
Insets InsetsOf(eng::Node* n) {
    // With left + right = -sd.x and left - right = 2 * ap.x, adding the two equations gives left
    // and subtracting them gives right; bottom and top work the same way. Example: top 88 and
    // bottom 68 give sd.y = -156 and ap.y = -10, so bottom = (156 - 20) / 2 = 68 and top = (156 +
    // 20) / 2 = 88.
    const eng::Vec2 sd = n->SizeDelta(), ap = n->AnchoredPosition();
    Insets in;
    in.left = (-sd.x + 2 * ap.x) / 2;
    in.right = (-sd.x - 2 * ap.x) / 2;
    in.bottom = (-sd.y + 2 * ap.y) / 2;
    in.top = (-sd.y - 2 * ap.y) / 2;
    return in;
}

// Compares with a tolerance because the insets come out of float arithmetic; the text names the
// step that failed, as one test calls this several times.
void ExpectInsets(const Insets& got, const Insets& want, const char* what) {
    EXPECT_NEAR(got.top, want.top, 0.01) << what;
    EXPECT_NEAR(got.right, want.right, 0.01) << what;
    EXPECT_NEAR(got.bottom, want.bottom, 0.01) << what;
    EXPECT_NEAR(got.left, want.left, 0.01) << what;
}

}  // namespace

TEST_F(UiTest, TheDeviceSafeAreaInsetsTheMainContainer) {
    eng::Node* mainContainer = Bridge()->mainContainer.Get();
    ExpectInsets(InsetsOf(mainContainer), {}, "a desktop window keeps nothing clear");
    eng::Node* panel = ctr->GetNode()->CreateChild("SafePanel");
    // Being listed in the controller's containers is what makes the panel take the same insets as
    // the main container.
    ctr->containers.emplace_back(panel);
    // A notch of 44 px at the top and a home bar of 34 px at the bottom (0.5 px per reference px).
    eng::Screen::safeArea = {0, 44, 540, 960 - 44 - 34};
    driver->Frame();
    Insets want;
    // Window pixels double into reference units: 44 px become 88 and 34 px become 68.
    want.top = 88;
    want.bottom = 68;
    ExpectInsets(InsetsOf(mainContainer), want, "safe area");
    ExpectInsets(InsetsOf(panel), want, "the scene's containers follow");
    // A requested padding (an advert banner) comes on top of it.
    Bridge()->SetContainerPadding(100, 0, 0, 0);
    // 88 for the notch plus 100 of padding. No frame runs after SetContainerPadding, so it has to
    // apply at once, while a changed safe area may wait for the next frame.
    want.top = 188;
    ExpectInsets(InsetsOf(mainContainer), want, "safe area and padding");
    // The device changes its safe area (a rotation): applied on the next frame.
    eng::Screen::safeArea = {20, 0, 500, 960};
    driver->Frame();
    want = {};
    // The new area covers x from 20 to 520 of 540, so 20 px on either side become 40 units. It
    // spans the full height, which leaves the requested 100 as the top inset.
    want.top = 100;
    want.left = want.right = 40;
    ExpectInsets(InsetsOf(mainContainer), want, "changed safe area");
    // The safe area is static state, so the full window is put back. The checks above are EXPECTs,
    // which do not leave the test early, so this line is reached even when one fails.
    eng::Screen::safeArea = {0, 0, 540, 960};
}

TEST_F(UiTest, APressedButtonKeepsItsPulse) {
    KSButton* k = nullptr;
    eng::Templates::Build("Pulse", nullptr, [&](eng::Node& n) {
        n.SetSizeDelta({300, 120});
        k = n.AddComponent<KSButton>();
    });
    // Build has already run the lambda by the time it returns, so k is set here.
    eng::Node* node = k->GetNode();
    eng::Sequence pulse = CommonUtilities::AnimateObject(node, CommonUtilities::AnimateObjectStyle::Standout, 0.2f);
    // The pulse runs for a moment first, so the press meets an animation already under way on the
    // same node.
    driver->Step(0.1);
    eng::PointerEvent e;
    k->OnPointerDown(e);
    driver->Step(0.15);
    k->OnPointerUp(e);
    driver->Step(0.15);
    EXPECT_TRUE(pulse.IsActive()) << "the press did not stop the pulse";
    // An active sequence could still have lost its effect on the scale, so the peak over 40 frames
    // is measured too. The limit is 1.04 and not 1.05 because the frames sample the curve and may
    // miss its exact top.
    float largest = 0;
    for (int i = 0; i < 40; ++i) {
        driver->Frame();
        largest = std::max(largest, node->LocalScale().x);
    }
    EXPECT_GT(largest, 1.04f) << "it still grows to 1.05";
}

TEST_F(UiTest, TheCountingLabelKeepsEveryDigitOfLargeValues) {
    eng::Label* label = nullptr;
    eng::Templates::Build("Counter", nullptr, [&](eng::Node& n) { label = n.AddComponent<eng::Label>("", 30); });
    // Floats hold integers this large only in steps of 8.
    const int64_t from = 100000000, to = 100000010;
    bool done = false;
    CommonUtilities::AnimatedCounterInt(label, to, from, 1.f, "{0}", false, [&] { done = true; });
    std::set<std::string> shown;
    // The loop has to outlast the counter's 1 second; the done flag confirms afterwards that it
    // did.
    for (int i = 0; i < 70; ++i) {
        driver->Frame();
        shown.insert(label->Text());
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(label->Text(), "100000010");
    // The range holds eleven whole values. A float could land on just two of them, 100000000 and
    // 100000008, and could not hold the end value 100000010, so ten different texts show that the
    // count runs in wider arithmetic.
    EXPECT_GE(shown.size(), 10u) << "every value on the way shows";
    for (const auto& t : shown) {
        // The label was built with an empty text, on which std::stoll would throw, so a number has
        // to be there from the first counted frame on. The range check catches an overshoot at
        // either end.
        const long long v = std::stoll(t);
        EXPECT_TRUE(v >= from && v <= to) << t;
    }
}

TEST_F(UiTest, AScreenshotIsWrittenToTheCacheAndShared) {
    auto* analytics = AnalyticsCtr::Instance();
    // The singleton's records and the log are emptied so that the searches below find just what
    // this share produced.
    analytics->records.clear();
    eng::Log::ClearCapture();
    const std::string path = CommonUtilities::ScreenshotSharePath();
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(driver->DataDir()) / "cache" / "shared img.png");
    int done = 0;
    eng::StartRoutine(Bridge()->GetNode(),
                      CommonUtilities::TakeScreenshotAndShare([&] { ++done; }, "My board", "Look at this!"));
    // Starting the routine must not finish it: done is still 0 here and reaches 1 once frames have
    // run.
    EXPECT_EQ(done, 0) << "waits for the frame to be complete";
    driver->Step(0.1);
    EXPECT_EQ(done, 1);
    std::ifstream png(path, std::ios::binary);
    ASSERT_TRUE(png.good()) << path;
    char sig[8] = {};
    png.read(sig, 8);
    // A PNG file begins with a byte that is not text, followed by the letters P, N and G, so the
    // comparison starts at the second byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_TRUE(driver->LogContains("the image is at"));
    // The title passed to the share is part of the event's name, and a single record shows that
    // the share was reported once.
    EXPECT_EQ(analytics->Find("ScreenShotShared_Desktop::My board").size(), 1u);
}

TEST_F(UiTest, CollectionFlightsEndFreeAndCallBackOnce) {
    struct Case { bool minor; double seconds; };  // the flight's length plus a margin
    for (const Case& c : {Case{false, 2.6}, Case{true, 1.7}}) {
        CollectionAnimCtr* a = ui->GetCollectionAnim();
        ASSERT_NE(a, nullptr);
        eng::Node* target = eng::Templates::Build("Counter", nullptr, [](eng::Node& n) { n.SetSizeDelta({80, 80}); });
        int calls = 0;
        // The target is handed over before the flight starts; the animator punches its scale when
        // the flight arrives.
        a->WobbleTransformOnComplete(target);
        if (c.minor) a->ShowAnimMinor(T::GEMS, {0, 0, 0}, {300, 800, 0}, [&] { ++calls; }, true);
        else a->ShowAnim(T::GOLD, {300, 800, 0}, [&] { ++calls; }, true);
        EXPECT_TRUE(a->IsInUse());
        EXPECT_NE(ui->GetCollectionAnim(), a) << "the pool skips a busy animator";
        // The step has to be long enough for the callback yet end while the target's punch is
        // still running, since the IsTweening check below looks for that tween. Changing a
        // flight's length means changing these seconds too.
        driver->Step(c.seconds);
        EXPECT_EQ(calls, 1) << c.minor;
        EXPECT_FALSE(a->IsInUse()) << c.minor;
        EXPECT_FALSE(a->itemContainer->ActiveSelf()) << c.minor;
        EXPECT_TRUE(eng::Tw::IsTweening(target)) << "the target is punched";
        driver->Step(0.3);
        EXPECT_NEAR(target->LocalScale().x, 1.f, 1e-3) << "the punch ends where it began";
        // Each pass builds its own target, so this one is removed before the next pass starts.
        target->Destroy();
    }
}

TEST_F(UiTest, AFloatingNumberRisesFadesAndFreesItself) {
    FloaterText* f = ui->GetFloaterText();
    ASSERT_NE(f, nullptr);
    f->ShowNumber(25, {100, 200, 0}, true, "{0}");
    // The format holds nothing but the number's slot, so the plus sign is added by ShowNumber.
    EXPECT_EQ(f->textNode->Text(), "+25");
    EXPECT_EQ(f->textNode->Colour(), UIThemeData::Current().clrPositive);
    EXPECT_FALSE(f->isFree());
    f->ShowText("ignored", {0, 0, 0});
    EXPECT_EQ(f->textNode->Text(), "+25") << "a busy floater refuses work";
    // While f is busy the pool must offer another floater; once f has freed itself, the last check
    // expects f to be handed out again.
    EXPECT_NE(ui->GetFloaterText(), f);
    driver->Step(0.4);
    EXPECT_TRUE(f->isFree());
    EXPECT_FALSE(f->GetNode()->ActiveSelf());
    EXPECT_EQ(ui->GetFloaterText(), f);
}

TEST_F(UiTest, TheSoundServiceKeepsMusicVolumesAndMuteOnItsChannels) {
    SoundManager* s = SoundManager::Instance();
    driver->Frame();  // started: unmuted
    // Clears what the start-up may have played, so the counts and the full list at the end begin
    // with this test's first call.
    SoundManager::ClearRecord();
    s->PlayBGM_MainMenu();
    s->PlayBGM_MainMenu();
    EXPECT_EQ(SoundManager::PlayCount("bgm_main_menu"), 1) << "music already playing does not restart";
    s->PauseBGM();
    // Pausing shows in IsBGMPlaying at once, while the volume gets 0.15 s to fade to 0.
    EXPECT_FALSE(s->IsBGMPlaying());
    driver->Step(0.15);
    EXPECT_FLOAT_EQ(s->activeBGM->Volume(), 0.f);
    s->ResumeBGM();
    driver->Step(0.15);
    EXPECT_TRUE(s->IsBGMPlaying());
    EXPECT_FLOAT_EQ(s->activeBGM->Volume(), 1.f);
    // Muting silences every channel and tells listeners; unmuting restores the stored effect volume.
    KSConfig::SetVolumeEffect(0.4f);
    std::vector<bool> heard;
    SoundManager::OnMuteChange.Add([&](bool m) { heard.push_back(m); });
    s->SetMuteState(true);
    // One sum checks all three channels: as volumes are not negative, it is 0 just when each of
    // them is.
    EXPECT_FLOAT_EQ(s->activeBGM->Volume() + s->activeEffect->Volume() + s->activeEffectLoop->Volume(), 0.f);
    s->SetMuteState(false);
    // Music and effects come back to separate levels: the music to its menu volume, the effects to
    // the 0.4 stored above.
    EXPECT_FLOAT_EQ(s->activeBGM->Volume(), KSConfig::VolumeMusicMenu);
    EXPECT_FLOAT_EQ(s->activeEffect->Volume(), 0.4f);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // A missing clip plays nothing; named effects play their clips.
    s->PlayEffect(eng::AudioClipPtr());
    s->playSfx_bombExplosion();
    s->playSfx_Gameover_CameraFlash();
    // The whole record in order: the menu music appears once despite two calls, resuming added no
    // entry, and neither did the null clip.
    EXPECT_EQ(SoundManager::Played(), (std::vector<std::string>{"bgm_main_menu", "sfx_bombexplosion",
                                                              "sfx_gameover_sfx_cameraflash"}));
}

TEST_F(UiTest, UserPropertiesInEveryFormReachPlainEvents) {
    AnalyticsCtr* a = AnalyticsCtr::Instance();
    a->records.clear();
    // The count is compared with this starting value, because the service is a singleton and may
    // have uploaded before.
    const int uploads = a->uploadCount;
    a->SetUserProperty("level", "3", false);
    a->SetUserProperty(AnalyticsCtr::UserProperty{"mode", "ludo"}, false);
    // "level" is set a second time here, so 4 has to replace the earlier 3 and not stand beside
    // it.
    a->SetUserProperty(std::vector<AnalyticsCtr::UserProperty>{{"level", "4"}, {"skin", "gold"}}, true);
    EXPECT_EQ(a->uploadCount, uploads + 1) << "only the form asked to upload flushes";
    a->LogEvent("Tick", false);
    const auto tick = a->Find("Tick");
    ASSERT_EQ(tick.size(), 1u);
    // LogEvent was given no parameters of its own, so everything in this map comes from the user
    // properties.
    EXPECT_EQ(tick[0].parameters,
              (std::map<std::string, std::string>{{"level", "4"}, {"mode", "ludo"}, {"skin", "gold"}}));
}
