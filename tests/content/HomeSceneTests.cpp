// The home scene: the board game switch with its toasts, the two ways into the match setup, and a
// headless tour through taps only: home, bot setup, two seats and Blue, play.
#include <string>

#include "SetupTestUtil.h"
#include "content/HomeScene.h"
#include "ui/HUDCurrency.h"

TEST_F(SetupTest, TheModeSwitchPicksTheGameAndSaysSo) {
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), KSConfig::scene_home);
    ASSERT_TRUE(driver->Tap("ModeSnakeLadder"));
    EXPECT_EQ(CtrHome::gameMode, GameMode::SnL);
    EXPECT_TRUE(Toasted("Snakes & Ladders Selected!"));
    EXPECT_EQ(driver->LabelText("Title"), "Snakes & Ladders");
    ASSERT_TRUE(driver->Tap("ModeLudo"));
    EXPECT_EQ(CtrHome::gameMode, GameMode::Ludo);
    EXPECT_TRUE(Toasted("Ludo Selected!"));
    EXPECT_EQ(driver->LabelText("Title"), "Ludo");
}

TEST_F(SetupTest, TheHomesButtonsOpenTheSetupForBotsOrFriends) {
    ASSERT_TRUE(driver->Tap("PlayVsComputer"));
    driver->Step(0.5);
    auto* bots = Front<PopGameStartCtr>();
    ASSERT_NE(bots, nullptr);
    EXPECT_EQ(bots->gameType, PlayerControl::AI);
    bots->Close();
    driver->Step(0.5);
    ASSERT_TRUE(driver->Tap("PlayWithFriends"));
    driver->Step(0.5);
    auto* friends = Front<PopGameStartCtr>();
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->gameType, PlayerControl::Touch);
}

TEST_F(SetupTest, ArrivingHomeShowsTheCurrencyBarAndTheChosenGame) {
    CtrHome::gameMode = GameMode::SnL;
    driver->LoadScene(KSConfig::scene_home);
    driver->Step(0.5);
    EXPECT_EQ(driver->LabelText("Title"), "Snakes & Ladders");
    ASSERT_NE(HUDCurrency::instance, nullptr);
    EXPECT_TRUE(HUDCurrency::instance->GetNode()->ActiveInHierarchy());
    // Arriving says nothing: only a tap on the switch shows a toast.
    EXPECT_FALSE(Toasted("Snakes & Ladders Selected!"));
}

TEST_F(SetupTest, ATwoSeatBlueSnakesAndLaddersBotGameThroughTapsOnly) {
    ASSERT_TRUE(driver->Tap("ModeSnakeLadder"));
    ASSERT_TRUE(driver->Tap("PlayVsComputer"));
    driver->Step(0.5);
    auto* pop = Front<PopGameStartCtr>();
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver->Tap(pop->GetNode()->Find("Window/Count2")));
    ASSERT_TRUE(driver->Tap(pop->GetNode()->Find("Window/ColorBlue")));
    ASSERT_TRUE(driver->Tap(pop->GetNode()->Find("Window/PlayButton")));
    driver->Step(0.5);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), KSConfig::scene_playSnL);
    EXPECT_EQ(LudoGameManager::playerCount, 2);
    EXPECT_EQ(LudoGameManager::mainPlayerColor, LudoColor::Blue);
    EXPECT_EQ(Profile().participants[2].control, PlayerControl::AI);
    EXPECT_EQ(Profile().participants[2].id, 1);
}
