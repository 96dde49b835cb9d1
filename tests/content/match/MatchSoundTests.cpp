// Sound in the assembled match: the pause popup on a machine without a sound device, the
// celebration's flash sound, and pictures of the popup for review (when LUDO_SHOT_DIR is set).
#include "MatchTestUtil.h"
#include "engine/app/ReviewShots.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "match/HUDGameCtr.h"
#include "match/PopPause.h"
#include "services/SoundManager.h"

namespace {

// The sound tests share this fixture. It adds a start without an audio device and a count of
// captured log lines to the match set-up it inherits.
class MatchSoundTest : public MatchTest {
protected:
    // Starts a match on a machine whose sound device cannot be opened.
    void StartWithoutDevice(int width = 540, int height = 960) {
        MatchSetup s;
        s.width = width;
        s.height = height;
        // StartMatch runs this hook once the new driver exists and before it loads the scene, so
        // the device is already missing when the match comes up.
        s.beforeLoad = [] {
            // The value is copied into a string before setenv, because changing the variable may
            // invalidate the pointer that getenv returned.
            const char* saved = std::getenv("SDL_AUDIODRIVER");
            const std::string savedValue = saved ? saved : "";
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            eng::Audio::Init(true);
            // The variable belongs to the whole process. Without putting it back, later tests
            // would ask for the bad driver too.
            if (saved) setenv("SDL_AUDIODRIVER", savedValue.c_str(), 1);
            else unsetenv("SDL_AUDIODRIVER");
        };
        StartMatch(s);
    }
    // Counts log entries, not occurrences: an entry that holds the fragment twice still adds one.
    static int LinesMentioning(const std::string& fragment) {
        int n = 0;
        for (const auto& e : eng::Log::Captured()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }
};

TEST_F(MatchSoundTest, WithoutADeviceThePausePopupSaysSoAndTheMatchGoesOn) {
    StartWithoutDevice();
    ASSERT_TRUE(eng::Audio::DeviceMissing());
    EXPECT_EQ(LinesMentioning("Playing without sound: no audio device"), 1);
    ASSERT_TRUE(driver->Tap(driver->Find("HUD/PauseButton")));
    PopPause* pause = PopPause::Instance();
    ASSERT_NE(pause, nullptr);
    Step(0.4);
    EXPECT_EQ(pause->muteText->Text(), "Sound: Unavailable");
    // Tapping the button must leave the label alone, since there is nothing to switch on.
    ASSERT_TRUE(driver->Tap(driver->Find("SoundButton")));
    EXPECT_EQ(pause->muteText->Text(), "Sound: Unavailable");
    for (const auto& low : driver->LowContrastLabels()) ADD_FAILURE() << "low contrast: " << low.text;
    pause->Close();
    Step(0.4);
    const int turn = gm->turnCount;
    Step(20);
    EXPECT_GT(gm->turnCount, turn) << "the match plays on silently";
    // Still one line after 20 more seconds, so the warning is not repeated as sounds are asked
    // for.
    EXPECT_EQ(LinesMentioning("Playing without sound"), 1);
}

TEST_F(MatchSoundTest, TheCelebrationPlaysTheCameraFlash) {
    StartMatch();
    // Emptying both records after the start limits the checks below to what the celebration
    // causes.
    eng::Log::ClearCapture();
    SoundManager::ClearRecord();
    HUDGameCtr::Instance()->ShowCelebrationFX();
    Step(1.0);
    EXPECT_GE(SoundManager::PlayCount("sfx_gameover_sfx_cameraflash"), 1);
    EXPECT_EQ(LinesMentioning("Audio File Not Found"), 0);
}

TEST_F(MatchSoundTest, PicturesOfThePausePopupWithoutSound) {
    struct Case { int w, h; const char* name; };
    for (const Case c : {Case{540, 960, "pause-unavailable-portrait"}, Case{960, 540, "pause-unavailable-landscape"}}) {
        StartWithoutDevice(c.w, c.h);
        ASSERT_TRUE(driver->Tap(driver->Find("HUD/PauseButton")));
        Step(0.5);
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, std::string(c.name) + ".png")) << c.name;
    }
}

}  // namespace
