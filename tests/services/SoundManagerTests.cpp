// The scene's sound service on the audio layer: its named clips exist and play on their channels,
// the mute switch and the volumes come back on the next launch, a missing clip is reported once,
// music continues after a pause, and music asked for before the device opens starts on it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/KSConfig.h"
#include "engine/app/TestDriver.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Prefs.h"
#include "services/SoundManager.h"

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { Launch(); }
    void TearDown() override { driver.reset(); }
    // A launch of the game on the given data folder (a fresh one when empty).
    void Launch(const std::string& dataDir = "") {
        driver.reset();
        eng::TestDriverOptions o;
        o.dataDir = dataDir;
        driver = std::make_unique<eng::TestDriver>(o);
    }
    static SoundManager* Started() { return SoundManager::Instance(); }
    static int LinesMentioning(const std::string& fragment) {
        int n = 0;
        for (const auto& e : eng::Log::Captured()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }
    std::unique_ptr<eng::TestDriver> driver;
};

TEST_F(SoundTest, EveryNamedClipExistsAndTheOperationsPlayThemOnTheirChannels) {
    for (const std::string& name : SoundManager::ClipNames())
        EXPECT_TRUE(eng::Audio::FindClip(std::string(KSConfig::path_sound) + name)) << name;
    SoundManager* s = Started();
    driver->Frame();
    using Op = void (SoundManager::*)();
    struct Case { Op op; const char* clip; const char* channel; };
    const Case cases[] = {
        {&SoundManager::playSfx_buttonClicked, "sfx_common_btn_in", "activeEffect"},
        {&SoundManager::playSfx_bombExplosion, "sfx_bombexplosion", "activeEffect"},
        {&SoundManager::playSfx_Result_LevelUp, "sfx_result_sfx_levelup", "activeEffect"},
        {&SoundManager::playSfx_common_error, "sfx_common_sfx_error", "activeEffect"},
        {&SoundManager::playSfx_Gameover_CameraFlash, "sfx_gameover_sfx_cameraflash", "activeEffect"},
        {&SoundManager::PlayBGM_MainMenu, "bgm_main_menu", "activeBGM"},
        {&SoundManager::PlayBGM_Combat, "bgm_combat", "activeBGM"},
        {&SoundManager::PlayBGM_CutSceneIntro, "bgm_cutSceneIntro", "activeBGM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        eng::Audio::ClearEvents();
        (s->*c.op)();
        ASSERT_FALSE(eng::Audio::Events().empty());
        const eng::AudioEvent& e = eng::Audio::Events().back();
        EXPECT_EQ(e.clip, std::string("Sounds/") + c.clip);
        EXPECT_EQ(e.channel, c.channel);
        EXPECT_EQ(SoundManager::PlayCount(c.clip), 1);
    }
    EXPECT_TRUE(s->IsBGMPlaying());
    EXPECT_TRUE(s->activeBGM->Loop());
    // The looping effect channel loops its sound until stopped; one-shots do not stop it.
    s->PlayEffectLoop("sfx_MGSpinStart");
    s->playSfx_dialogNext();
    EXPECT_TRUE(s->activeEffectLoop->IsPlaying());
    s->StopEffectLoop();
    EXPECT_FALSE(s->activeEffectLoop->IsPlaying());
}

TEST_F(SoundTest, MuteAndStoredVolumesComeBackOnTheNextLaunchAndInTheNextScene) {
    // Keep the folder beyond this launch: the next one opens the same store.
    const std::string kept = (std::filesystem::temp_directory_path() / ("ludo-sound-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(kept);
    Launch(kept);
    SoundManager* s = Started();
    driver->Frame();
    EXPECT_FALSE(SoundManager::IsMute);
    KSConfig::SetVolumeEffect(0.3f);
    KSConfig::SetVolumeMusic(0.5f);
    s->SetMuteState(true);
    EXPECT_TRUE(eng::Prefs::GetInt(SoundManager::muteKey, 0) != 0);

    // The next scene's service starts muted too.
    s->GetNode()->Destroy();
    driver->Frame();
    SoundManager* next = Started();
    ASSERT_NE(next, s);
    driver->Frame();
    EXPECT_TRUE(SoundManager::IsMute);
    EXPECT_FLOAT_EQ(next->activeBGM->Volume(), 0.f);

    Launch(kept);
    EXPECT_FALSE(SoundManager::IsMute) << "a launch starts from what is stored, not from the last run";
    s = Started();
    driver->Frame();
    EXPECT_TRUE(SoundManager::IsMute);
    EXPECT_FLOAT_EQ(s->activeBGM->Volume() + s->activeEffect->Volume() + s->activeEffectLoop->Volume(), 0.f);
    s->SetMuteState(false);
    EXPECT_FLOAT_EQ(s->activeEffect->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(s->activeEffectLoop->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(s->activeBGM->Volume(), 0.5f * KSConfig::VolumeMusicMenu);

    Launch(kept);
    Started();
    driver->Frame();
    EXPECT_FALSE(SoundManager::IsMute);
    driver.reset();
    std::error_code ec;
    std::filesystem::remove_all(kept, ec);
}

TEST_F(SoundTest, AMissingClipIsReportedOnceAndPlaysNothing) {
    SoundManager* s = Started();
    driver->Frame();
    eng::Log::StartCapture();
    eng::Audio::ClearEvents();
    s->PlayEffect("sfx_not_there");
    s->PlayEffect("sfx_not_there");
    s->PlayBGM("bgm_not_there", true);
    EXPECT_EQ(LinesMentioning("Audio File Not Found : Sounds/sfx_not_there"), 1);
    EXPECT_EQ(LinesMentioning("bgm_not_there"), 1);
    EXPECT_TRUE(eng::Audio::Events().empty());
    EXPECT_FALSE(s->IsBGMPlaying());
    s->playSfx_buttonClicked();  // the rest plays on
    EXPECT_EQ(SoundManager::PlayCount("sfx_common_btn_in"), 1);
    eng::Log::StopCapture();
}

TEST_F(SoundTest, PausedMusicContinuesWhereItWasAndNewMusicIsHeardAgain) {
    SoundManager* s = Started();
    driver->Frame();
    s->PlayBGM_Combat();
    driver->Step(1.0);
    s->PauseBGM();
    driver->Step(0.2);
    EXPECT_FLOAT_EQ(s->activeBGM->Volume(), 0.f);
    s->ResumeBGM();
    driver->Step(0.2);
    EXPECT_EQ(SoundManager::PlayCount("bgm_combat"), 1) << "resuming continues the music, it does not start it again";
    EXPECT_TRUE(s->IsBGMPlaying());
    EXPECT_FLOAT_EQ(s->activeBGM->Volume(), 1.f);

    // A fight ends: the music pauses and the menu music follows, at full volume.
    s->PauseBGM();
    driver->Step(0.2);
    s->PlayBGM_MainMenu();
    EXPECT_TRUE(s->IsBGMPlaying());
    EXPECT_FLOAT_EQ(s->activeBGM->Volume(), 1.f);

    // Resuming while muted stays silent.
    s->SetMuteState(true);
    s->PauseBGM();
    s->ResumeBGM();
    driver->Step(0.2);
    EXPECT_FLOAT_EQ(s->activeBGM->Volume(), 0.f);
}

// The device opens after the first frame; music asked for before then is heard when it opens.
TEST_F(SoundTest, MusicAskedForBeforeTheDeviceOpensStartsOnIt) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string savedValue = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Audio::InitDeferred(true);
    SoundManager* s = Started();
    driver->Frame();
    s->PlayBGM_MainMenu();
    EXPECT_TRUE(eng::Audio::IsNull());
    eng::Audio::OpenPendingDevice();
    if (saved) setenv("SDL_AUDIODRIVER", savedValue.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    if (eng::Audio::IsNull()) GTEST_SKIP() << "SDL_mixer could not open the dummy driver";
    EXPECT_TRUE(s->IsBGMPlaying());
    EXPECT_EQ(s->activeBGM->Clip()->name, "Sounds/bgm_main_menu");
    s->playSfx_buttonClicked();  // decoded for the device on first use
    EXPECT_TRUE(s->activeEffect->IsPlaying());
    eng::Audio::Init(false);
}

}  // namespace
