// The home scene: the board game switch with its toasts, the two ways into the match setup, and a
// headless tour through taps only: home, bot setup, two seats and Blue, play.
#include <string>

#include "SetupTestUtil.h"
#include "content/HomeScene.h"
#include "ui/HUDCurrency.h"

// Goes to Snakes & Ladders and back again, so the Ludo checks cannot pass on the state the scene
// opened with: by then the title reads "Snakes & Ladders" and has to change.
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
    // The bot popup is closed and given half a second before the other button is tapped, so that
    // the next Front call finds the popup opened for friends and not this one.
    bots->Close();
    driver->Step(0.5);
    ASSERT_TRUE(driver->Tap("PlayWithFriends"));
    driver->Step(0.5);
    auto* friends = Front<PopGameStartCtr>();
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->gameType, PlayerControl::Touch);
}

TEST_F(SetupTest, ArrivingHomeShowsTheCurrencyBarAndTheChosenGame) {
    // The mode is a static member set before the scene loads, so the title checked below has to
    // come from what the scene reads on arrival, with no tap involved.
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
    // In a two-seat match the opponent sits at index 2, not 1, so the bot is looked for there.
    EXPECT_EQ(Profile().participants[2].control, PlayerControl::AI);
    EXPECT_EQ(Profile().participants[2].id, 1);
}

TEST_F(SetupTest, ALudoFriendsGameWithTwoFriendsThroughTapsOnly) {
    AddFriends(2);
    ASSERT_TRUE(driver->Tap("PlayWithFriends"));
    driver->Step(0.5);
    auto* pop = Front<PopGameStartCtr>();
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(driver->Tap(pop->GetNode()->Find("Window/Count3")));
    // Two seats opened with seat 2 first: friend 0 sits there, friend 1 comes to seat 1.
    ASSERT_EQ(Profile().participants[1].id, 1);
    ASSERT_EQ(Profile().participants[2].id, 0);
    // Seat 1 takes friend 0 instead: the two friends change seats.
    ASSERT_TRUE(driver->Tap(pop->playerTile[1]->GetNode()));
    driver->Step(0.3);
    auto* list = Front<PopFriends>();
    ASSERT_NE(list, nullptr);
    // Row 1 of the list is friend 0. The seats held friend 1 and friend 0; giving friend 0 to seat
    // 1 sends friend 1 to seat 2, so the ids go from 1, 0 to 0, 1.
    ASSERT_TRUE(driver->Tap(list->rows[1]->selectorButton->GetNode()));
    driver->Step(1.0);
    // The choice leads back to the same popup object, so its tiles can still be read through pop.
    ASSERT_EQ(Front<PopGameStartCtr>(), pop);
    EXPECT_EQ(pop->playerTile[1]->nameText->Text(), "Friend0");
    EXPECT_EQ(pop->playerTile[2]->nameText->Text(), "Friend1");
    ASSERT_TRUE(driver->Tap(pop->GetNode()->Find("Window/PlayButton")));
    driver->Step(0.5);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), KSConfig::scene_playLudo);
    EXPECT_EQ(LudoGameManager::playerCount, 3);
    // Friends share the device: their seats are played by touch, where the bot game gives its
    // opponent to the AI.
    for (int seat = 1; seat <= 2; ++seat) EXPECT_EQ(Profile().participants[seat].control, PlayerControl::Touch) << seat;
    EXPECT_EQ(Profile().participants[1].id, 0);
    EXPECT_EQ(Profile().participants[2].id, 1);
}
