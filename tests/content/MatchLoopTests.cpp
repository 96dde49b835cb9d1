// The whole loop through taps only, from a launch with the fixture profile: home, the match setup,
// a match played to its end, the result popup and its OK button, and home again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FlowFixture.h"
#include "backend/KSConfig.h"
#include "content/Content.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "match/MatchProfileBridge.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoToken.h"
#include "match/PlayerUICtr.h"
#include "match/PopFriends.h"
#include "match/PopGameResultCtr.h"
#include "match/PopGameStartCtr.h"
#include "match/TableRowPlayerSelect.h"
#include "match/UICtr.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "ui/UIManager.h"

namespace {

class MatchLoop : public ::testing::Test {
protected:
    std::unique_ptr<eng::TestDriver> driver;
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / "match_loop_profile";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(flow::WriteFixtureProfile(dir.string()));
        content::RegisterAll();
        eng::TestDriverOptions o;
        o.dataDir = dir.string();
        o.seed = 11;
        driver = std::make_unique<eng::TestDriver>(o);
        // Through the game's own start: the splash opens home for a player who has had the tutorial.
        driver->LoadScene(KSConfig::scene_splash);
        driver->StepUntil([] { return eng::SceneManager::ActiveSceneName() != KSConfig::scene_splash; }, 10);
        driver->Step(0.5);
        ASSERT_EQ(eng::SceneManager::ActiveSceneName(), KSConfig::scene_home);
    }
    void TearDown() override {
        eng::Time::speed = 1;
        driver.reset();
        std::filesystem::remove_all(dir);
    }
    template <class T>
    T* Front() { return dynamic_cast<T*>(UIManager::Instance()->GetForegroundScreen()); }

    // Plays every touch seat by tapping what a player taps (the roll button or the seat's dice,
    // then a highlighted token or the selector of its shared cell) until the match is over.
    void PlayToTheEnd() {
        LudoGameManager* gm = LudoGameManager::instance;
        ASSERT_NE(gm, nullptr);
        eng::Time::speed = 4;  // game time runs faster; every choice is still a tap
        for (int guard = 0; guard < 400000 && gm->gameState != GameState::GAME_OVER; ++guard) {
            LudoPlayer* seat = gm->curPlayer;
            if (!seat || seat->pControl != PlayerControl::Touch) { driver->Frame(); continue; }
            if (gm->gameState == GameState::AWAITING_DICE_ROLL) {
                eng::Node* roll = driver->Find("HUD/RollButton");
                if (!(roll && roll->ActiveInHierarchy() && driver->Tap(roll)) && seat->playerUI)
                    driver->Tap(seat->playerUI->diceTouchArea);
                driver->Frame();
                continue;
            }
            LudoToken* pick = nullptr;
            for (LudoToken* t : seat->Candidates())
                if (t->HighlightShown() || (t->currentCell && t->currentCell->isTouchSelectorShowing)) pick = t;
            if (gm->gameState == GameState::DICE_ROLLING && pick) {
                eng::Node* target = pick->selectorImg;
                if (pick->isInSharedCell)
                    for (int i = 0; i < 4; ++i)
                        if (UICtr::instance->touchableCell[i] == pick->currentCell && UICtr::instance->cellTouchBtnList[i]->ActiveSelf())
                            target = UICtr::instance->cellTouchBtnList[i];
                driver->Tap(target);
            }
            driver->Frame();
        }
        eng::Time::speed = 1;
        ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    }

    // After the match: the result popup, its OK button once it shows, and home.
    void ResultThenHome(int seats) {
        LudoGameManager* gm = LudoGameManager::instance;
        PopGameResultCtr* pop = gm->gameResultScreen;
        driver->StepUntil([pop] { return pop->IsOpen(); }, 5);
        ASSERT_TRUE(pop->IsOpen());
        ASSERT_EQ(static_cast<int>(gm->winners.size()), seats);
        EXPECT_FALSE(driver->Tap("OKButton"));  // not shown yet
        driver->Step(seats * PopGameResultCtr::secondsPerSeat + 0.1);
        ASSERT_TRUE(driver->Tap("OKButton"));
        driver->Step(0.5);
        EXPECT_EQ(eng::SceneManager::ActiveSceneName(), KSConfig::scene_home);
    }
};

TEST_F(MatchLoop, SnakesAndLaddersAgainstABotAsBlue) {
    const PlayerData before = *DataManager::Instance()->GetPlayerData();
    ASSERT_TRUE(driver->Tap("ModeSnakeLadder"));
    ASSERT_TRUE(driver->Tap("PlayVsComputer"));
    driver->Step(0.5);
    auto* setup = Front<PopGameStartCtr>();
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/Count2")));
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/ColorBlue")));
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/PlayButton")));
    driver->Step(0.5);
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), KSConfig::scene_playSnL);
    ASSERT_EQ(LudoGameManager::mainPlayerColor, LudoColor::Blue);
    PlayToTheEnd();
    if (HasFatalFailure()) return;
    const bool won = LudoGameManager::instance->winners.front()->pControl == PlayerControl::Touch;
    ResultThenHome(2);
    // The owner's win paid one star's rewards; a loss pays nothing. The dice went to the profile.
    const PlayerData& after = *DataManager::Instance()->GetPlayerData();
    EXPECT_EQ(after.gold, before.gold + (won ? 100 : 0));
    int rolls = 0, rollsBefore = 0;
    for (size_t f = 0; f < 6; ++f) {
        rolls += after.diceFaceTotals[f];
        rollsBefore += before.diceFaceTotals[f];
    }
    EXPECT_GT(rolls, rollsBefore);
}

TEST_F(MatchLoop, LudoWithTwoFriends) {
    PlayerData& p = *DataManager::Instance()->GetPlayerData();
    p.friends.clear();
    for (int i = 0; i < 2; ++i) p.FriendAdd("Friend" + std::to_string(i), i);
    const int gold = p.gold;
    ASSERT_TRUE(driver->Tap("ModeLudo"));
    ASSERT_TRUE(driver->Tap("PlayWithFriends"));
    driver->Step(0.5);
    auto* setup = Front<PopGameStartCtr>();
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/Count3")));
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/PlayButton")));
    driver->Step(0.5);
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), KSConfig::scene_playLudo);
    ASSERT_EQ(LudoGameManager::playerCount, 3);
    PlayToTheEnd();
    if (HasFatalFailure()) return;
    LudoGameManager* gm = LudoGameManager::instance;
    const bool ownerWon = gm->winners.front() == gm->GetPlayerAt(0);
    const std::string winner = ownerWon ? MatchProfileBridge::PlayerNameGet() : gm->winners.front()->playerName;
    PopGameResultCtr* pop = gm->gameResultScreen;
    driver->StepUntil([pop] { return pop->IsOpen(); }, 5);
    ASSERT_NE(pop->headerText, nullptr);
    EXPECT_EQ(pop->headerText->Text(), winner + " WON!");
    ResultThenHome(3);
    // Only the owner's own win pays (two stars in a three-seat match).
    EXPECT_EQ(DataManager::Instance()->GetPlayerData()->gold, gold + (ownerWon ? 200 : 0));
}

}  // namespace
