// The match's sound player on the audio layer: one-shots spread over its three players, one loop
// at a time, the global mute switch, and missing clips.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/TestDriver.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "match/LudoSoundManager.h"
#include "services/SoundManager.h"

namespace {

// Drives the match's sound player and judges it by the audio layer's event record, the state of
// its players and its play counts. The fixture builds a driver, fetches the player, runs one frame
// and then clears the record, so a test reads only events it caused itself. Two static helpers
// boil that record down to the order of one-shot channels and to a number of stops. The
// missing-clip test stays outside the fixture because the asset root has to change before the
// player is fetched.
class MatchSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<eng::TestDriver>();
        sound = LudoSoundManager::Instance();
        ASSERT_NE(sound, nullptr);
        driver->Frame();
        eng::Audio::ClearEvents();
    }
    void TearDown() override { driver.reset(); }
    // The players the one-shots of the record went to, oldest first.
    static std::vector<std::string> OneShotPlayers() {
        std::vector<std::string> out;
        for (const auto& e : eng::Audio::Events())
            if (e.kind == eng::AudioEvent::Kind::PlayOneShot) out.push_back(e.channel);
        return out;
    }
    static int Stops(const std::string& channel) {
        int n = 0;
        // Both comparisons join into one bool before the addition, so an event adds 1 only when it
        // is a stop on this channel.
        for (const auto& e : eng::Audio::Events()) n += e.kind == eng::AudioEvent::Kind::Stop && e.channel == channel;
        return n;
    }
    std::unique_ptr<eng::TestDriver> driver;
    // Borrowed, never deleted here; SetUp fetches it again once the new driver exists.
    LudoSoundManager* sound = nullptr;
};

TEST_F(MatchSoundTest, EveryClipIsLoaded) {
    for (const std::string& name : LudoSoundManager::ClipNames())
        EXPECT_TRUE(eng::Audio::FindClip(LudoSoundManager::clipFolder + name)) << name;
    EXPECT_TRUE(sound->diceRoll);
    EXPECT_TRUE(sound->ultimateCaptureFX);
    // A clip's name holds the folder path and no file extension.
    EXPECT_EQ(sound->tokenMove->name, "Sounds/Match/tokenMove");
}

TEST_F(MatchSoundTest, FourQuickOneShotsShareThePlayersWithoutCuttingAnyOff) {
    sound->SfxDiceRoll();
    sound->SfxTurnStart();
    sound->SfxTokenHome();
    sound->SfxDiceNumSix(true);
    // No time passes between the calls, so each earlier player is still busy. The fourth sound
    // finds none free and doubles up on the third instead of returning to the first.
    EXPECT_EQ(OneShotPlayers(), (std::vector<std::string>{"audioSource", "audioSource2", "audioSource3", "audioSource3"}));
    EXPECT_EQ(Stops("audioSource") + Stops("audioSource2") + Stops("audioSource3"), 0);
    EXPECT_TRUE(sound->audioSource->IsPlaying());
    EXPECT_TRUE(sound->audioSource2->IsPlaying());
    EXPECT_TRUE(sound->audioSource3->IsPlaying());
    EXPECT_EQ(LudoSoundManager::PlayCount("diceRoll"), 1);
    // Counts are kept per clip name, and passing true to SfxDiceNumSix counts under diceNumSix.
    EXPECT_EQ(LudoSoundManager::PlayCount("diceNumSix"), 1);
    // Once the first player is silent again, it takes the next one.
    driver->Step(2.0);
    // Without this the four earlier one-shots would still be in the list compared below.
    eng::Audio::ClearEvents();
    sound->SfxTokenCapture(false);
    EXPECT_EQ(OneShotPlayers(), (std::vector<std::string>{"audioSource"}));
    // Passing false picks the clip counted as tokenCaptureOther.
    EXPECT_EQ(LudoSoundManager::PlayCount("tokenCaptureOther"), 1);
}

TEST_F(MatchSoundTest, OneLoopAtATimeAndAOneShotEndsIt) {
    sound->SfxTokenReadyToMove();
    EXPECT_TRUE(sound->isAudioLooping);
    EXPECT_EQ(sound->audioSourceLooping->Clip(), sound->tokenReady);
    sound->SfxTokenMove();
    // The second loop replaces the first on the same player, with no stop call needed in between.
    EXPECT_EQ(sound->audioSourceLooping->Clip(), sound->tokenMove);
    EXPECT_TRUE(sound->audioSourceLooping->IsPlaying());
    EXPECT_TRUE(sound->audioSourceLooping->Loop());
    driver->Step(3.0);  // a loop outlasts its clip
    EXPECT_TRUE(sound->audioSourceLooping->IsPlaying());
    sound->SfxTokenHome();
    EXPECT_FALSE(sound->isAudioLooping);
    EXPECT_FALSE(sound->audioSourceLooping->IsPlaying());
    // Stop leaves the third player alone.
    sound->SfxDiceRoll();
    // SfxTokenHome still sounds on the first player, so these two fill the second and third. All
    // three are busy before the stop, which makes the checks below meaningful.
    sound->SfxTurnStart();
    sound->StopTokenMoveSound();
    EXPECT_FALSE(sound->audioSource->IsPlaying());
    EXPECT_FALSE(sound->audioSource2->IsPlaying());
    EXPECT_TRUE(sound->audioSource3->IsPlaying());
}

TEST_F(MatchSoundTest, MutingStopsTheMoveLoopAndReachesListeners) {
    SoundManager* global = SoundManager::Instance();
    driver->Frame();
    std::vector<bool> heard;
    SoundManager::OnMuteChange.Add([&](bool m) { heard.push_back(m); });
    sound->SfxTokenMove();
    // Asserted first, because the check that muting stops the loop would prove nothing if it had
    // never started.
    ASSERT_TRUE(sound->audioSourceLooping->IsPlaying());
    global->SetMuteState(true);
    EXPECT_TRUE(LudoSoundManager::muted);
    EXPECT_FALSE(sound->audioSourceLooping->IsPlaying());
    EXPECT_FALSE(sound->isAudioLooping);
    // Muting has just stopped the loop, which may itself be on record; the emptiness check below
    // must cover only the two calls made while muted.
    eng::Audio::ClearEvents();
    sound->SfxTokenMove();
    sound->SfxDiceRoll();
    EXPECT_TRUE(eng::Audio::Events().empty()) << "muted, nothing plays";
    global->SetMuteState(false);
    EXPECT_FALSE(LudoSoundManager::muted);
    EXPECT_FALSE(sound->audioSourceLooping->IsPlaying()) << "unmuting does not restart the loop";
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // After the match lets go of the switch it no longer follows it.
    sound->RemoveListener();
    global->SetMuteState(true);
    // The global switch is now on while the match's own flag keeps its last value, false. That
    // difference lets the next step show that AddListener copies the current state without waiting
    // for a change.
    EXPECT_FALSE(LudoSoundManager::muted);
    sound->AddListener();
    EXPECT_TRUE(LudoSoundManager::muted) << "taking up the switch again reads it";
}

// A player made where the match's clips are missing reports each once and plays nothing.
TEST(MatchSoundMissing, MissingClipsAreReportedOnceAndStaySilent) {
    eng::TestDriver driver;
    const std::string saved = eng::Assets::Root();
    // The process id keeps runs going on at the same time from sharing a folder.
    const std::string empty = (std::filesystem::temp_directory_path() / ("ludo-nosound-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(empty);
    // The root must point at the empty folder before the player is fetched and the first frame
    // runs, or the clips could still be found.
    eng::Assets::SetRoot(empty);
    eng::Log::StartCapture();
    LudoSoundManager* sound = LudoSoundManager::Instance();
    driver.Frame();
    sound->SfxDiceRoll();
    sound->SfxTokenMove();
    // The repeated roll is what tests "once": two calls for the same missing clip must leave one
    // log line.
    sound->SfxDiceRoll();
    int lines = 0;
    for (const auto& e : eng::Log::Captured())
        lines += e.level >= eng::Log::Level::Warning && e.text.find("Sounds/Match/diceRoll") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(sound->diceRoll);
    EXPECT_FALSE(sound->isAudioLooping);
    // A call that could not play anything is not counted.
    EXPECT_EQ(LudoSoundManager::PlayCount("diceRoll"), 0);
    eng::Log::StopCapture();
    // The root is process-wide, so later tests need the saved one back.
    eng::Assets::SetRoot(saved);
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the test.
    std::filesystem::remove_all(empty, ec);
}

}  // namespace
