// The match setup popup: its header and seats for each way it is opened, the seat count and
// colour choices, the friends list that seats friends, the name editor and the play button.
#include <string>
#include <vector>

#include "SetupTestUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

namespace {

// One way of opening the popup and what it must then show. `param` goes to `OpenSetup` unchanged,
// and `gameType` is also used to derive whether the friends parts are visible.
struct HeaderCase {
    int32_t param;
    GameMode mode;
    std::string header;
    PlayerControl gameType;
};

}  // namespace

TEST_F(SetupTest, TheHeaderAndTheSeatKindFollowTheParameterAndTheMode) {
    // Param 1 gives the friends form. The rows with 0 and 2 pin that its neighbours, like -1,
    // still mean a game against the computer.
    const std::vector<HeaderCase> cases = {
        {1, GameMode::Ludo, "LUDO WITH LOCAL FRIENDS", PlayerControl::Touch},
        {-1, GameMode::Ludo, "PLAY LUDO Vs COMPUTER", PlayerControl::AI},
        {0, GameMode::Ludo, "PLAY LUDO Vs COMPUTER", PlayerControl::AI},
        {2, GameMode::Ludo, "PLAY LUDO Vs COMPUTER", PlayerControl::AI},
        {1, GameMode::SnL, "S&L WITH LOCAL FRIENDS", PlayerControl::Touch},
        {-1, GameMode::SnL, "PLAY S&L Vs COMPUTER", PlayerControl::AI},
    };
    for (const HeaderCase& c : cases) {
        // The mode is a static that outlives the popup, so it has to be set before opening, and
        // again for each case.
        CtrHome::gameMode = c.mode;
        PopGameStartCtr* pop = OpenSetup(c.param);
        // A failed ASSERT leaves the whole test, not just this case, because the pointer is
        // dereferenced right after.
        ASSERT_NE(pop, nullptr) << c.param;
        EXPECT_EQ(Header(pop), c.header) << c.param;
        EXPECT_EQ(pop->gameType, c.gameType) << c.param;
        const bool friends = c.gameType == PlayerControl::Touch;
        EXPECT_EQ(pop->friendScreenBtn->ActiveSelf(), friends) << c.param;
        EXPECT_EQ(pop->layoutSubtitleText->ActiveSelf(), friends) << c.param;
        // Seat 0 is the owner whatever the game.
        EXPECT_EQ(Profile().participants[0].control, PlayerControl::Touch);
        // An id of -1 also marks a friend seat still waiting to be filled, so the id alone does
        // not identify the owner; the seat number does.
        EXPECT_EQ(Profile().participants[0].id, -1);
        pop->Close();
        // Gives the closing popup time to go before the next case opens its own.
        driver->Step(0.5);
    }
}

TEST_F(SetupTest, AFourSeatBotGameSeatsBotsZeroToTwoInSeatsOneToThree) {
    LudoGameManager::playerCount = 4;
    PopGameStartCtr* pop = OpenSetup(-1);
    ASSERT_NE(pop, nullptr);
    for (int seat = 1; seat <= 3; ++seat) {
        EXPECT_EQ(Profile().participants[seat].control, PlayerControl::AI) << seat;
        // Bot indexes start at 0 while seat 0 belongs to the owner, hence the shift by one: seat 1
        // holds bot 0 and seat 3 holds bot 2.
        EXPECT_EQ(Profile().participants[seat].id, seat - 1) << seat;
        EXPECT_EQ(pop->playerTile[seat]->playerID, seat - 1) << seat;
        EXPECT_EQ(pop->playerTile[seat]->nameText->Text(), MatchProfileBridge::BotName(seat - 1)) << seat;
        // Bot seats are not picked in a game against the computer: tapping opens nothing.
        pop->EditParticipant(seat);
        // Comparing with the same pointer shows that no other popup came to the front over the
        // setup.
        EXPECT_EQ(Front<PopGameStartCtr>(), pop) << seat;
    }
    EXPECT_EQ(pop->playerTile[0]->nameText->Text(), MatchProfileBridge::PlayerNameGet() + "(YOU)");
}

TEST_F(SetupTest, TwoPlayersSitOppositeAndTheMainColourLeadsTheTurnOrder) {
    PopGameStartCtr* pop = OpenSetup(-1);
    ASSERT_NE(pop, nullptr);
    // Tapping the real buttons, rather than calling the setters, also covers the wiring from the
    // button to the choice.
    driver->Tap(pop->GetNode()->Find("Window/Count2"));
    driver->Tap(pop->GetNode()->Find("Window/ColorYellow"));
    EXPECT_EQ(LudoGameManager::playerCount, 2);
    EXPECT_EQ(LudoGameManager::mainPlayerColor, LudoColor::Yellow);
    // Expected colour by seat once Yellow leads. With two players, seats 0 and 2 play, so they
    // show Yellow and Red.
    const LudoColor yellowOrder[4] = {LudoColor::Yellow, LudoColor::Green, LudoColor::Red, LudoColor::Blue};
    for (int seat = 0; seat < 4; ++seat) {
        GameStartLayoutBtn* tile = pop->playerTile[seat];
        const bool active = seat == 0 || seat == 2;
        EXPECT_EQ(tile->IsPressable(), active) << seat;
        EXPECT_EQ(tile->nameText->GetNode()->ActiveSelf(), active) << seat;
        // A seat out of play loses its place in the colour order on screen: seat 1 would be Green
        // but must be dull here.
        const eng::Color want = active ? pop->ColorOf(yellowOrder[seat]) : pop->colDull;
        EXPECT_EQ(tile->background->Colour(), want) << seat;
    }
    // Four seats: every seat in the turn order from Yellow.
    driver->Tap(pop->GetNode()->Find("Window/Count4"));
    // Raising the count must keep the chosen colour: seats 1 and 3 now take Green and Blue, and
    // seats 0 and 2 stay as they were.
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(pop->playerTile[seat]->background->Colour(), pop->ColorOf(yellowOrder[seat])) << seat;
}

TEST_F(SetupTest, AnInvalidCountOrColourIsRefusedWithAToast) {
    PopGameStartCtr* pop = OpenSetup(-1);
    ASSERT_NE(pop, nullptr);
    // Starts from a valid count and colour, so that a refused value can be seen to leave them
    // unchanged.
    pop->SetPlayerCount(3);
    pop->SetPlayerColor("green");
    for (int bad : {1, 5, 0}) {
        pop->SetPlayerCount(bad);
        EXPECT_EQ(LudoGameManager::playerCount, 3) << bad;
    }
    // `Toasted` searches the messages shown or waiting, so one match is enough; it does not count
    // one toast per bad value.
    EXPECT_TRUE(Toasted("Invalid Number of Players"));
    pop->SetPlayerColor("purple");
    EXPECT_EQ(LudoGameManager::mainPlayerColor, LudoColor::Green);
    EXPECT_TRUE(Toasted("Invalid Color of Players"));
}

TEST_F(SetupTest, AFriendsGameAfterABotGameSeatsFriendsNotTheBotsIndexes) {
    // Leaves ids 0, 1 and 2 from bots in seats 1 to 3, the leftovers that the friends game must
    // not take over.
    LudoGameManager::playerCount = 4;
    PopGameStartCtr* bots = OpenSetup(-1);
    ASSERT_NE(bots, nullptr);
    bots->Close();
    driver->Step(0.5);
    AddFriends(1);
    PopGameStartCtr* pop = OpenSetup(1);
    ASSERT_NE(pop, nullptr);
    // The control matters as much as the id: bot 0 sat in this seat before, so an id of 0 alone
    // would not prove that a friend replaced it.
    EXPECT_EQ(Profile().participants[1].control, PlayerControl::Touch);
    EXPECT_EQ(Profile().participants[1].id, 0);
    // No friend is left for seats 2 and 3: they wait for one (the bots' indexes 1 and 2 name no friend).
    for (int seat : {2, 3}) {
        EXPECT_EQ(Profile().participants[seat].id, -1) << seat;
        EXPECT_EQ(pop->playerTile[seat]->nameText->Text(), GameStartLayoutBtn::pickFriendText) << seat;
    }
}

TEST_F(SetupTest, SeatingAFriendWhoSitsElsewhereSwapsTheSeats) {
    AddFriends(3);
    LudoGameManager::playerCount = 4;
    PopGameStartCtr* setup = OpenSetup(1);
    ASSERT_NE(setup, nullptr);
    // The swap below relies on this starting order: friends 0, 1 and 2 fill seats 1, 2 and 3.
    ASSERT_EQ(Profile().participants[2].id, 1);
    ASSERT_EQ(Profile().participants[3].id, 2);
    // Seat 0 (the owner) opens nothing; seat 2 opens the list to fill it.
    setup->EditParticipant(0);
    EXPECT_EQ(Front<PopGameStartCtr>(), setup);
    driver->Tap(setup->playerTile[2]->GetNode());
    driver->Step(0.3);
    auto* list = Front<PopFriends>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Header(list), PopFriends::selectHeader);
    // The owner takes row 0, so friend n is in row n + 1: row 2 is friend 1 and row 3 is friend 2.
    ASSERT_EQ(list->rows.size(), 4u);  // the owner and three friends
    // Friend 1 already sits in the seat being filled, so picking that row again is not offered.
    EXPECT_EQ(list->rows[2]->actionText->Text(), "SELECTED");
    EXPECT_FALSE(list->rows[2]->IsSelectable());
    EXPECT_EQ(list->rows[3]->actionText->Text(), "Select");
    // Participant numbers on screen count from 1, so seat 3 reads as 4.
    EXPECT_NE(list->rows[3]->nameText->Text().find("PARTICIPANT 4"), std::string::npos);
    driver->Tap(list->rows[3]->selectorButton->GetNode());  // friend 2, sitting in seat 3
    // Seat 2 goes from friend 1 to friend 2, and seat 3 gets friend 1 in return. Without the
    // exchange, friend 2 would sit in two seats.
    EXPECT_EQ(Profile().participants[2].id, 2);
    EXPECT_EQ(Profile().participants[3].id, 1);
    EXPECT_EQ(Profile().participants[3].control, PlayerControl::Touch);
    driver->Step(1.0);
    EXPECT_EQ(Front<PopGameStartCtr>(), setup);  // the list closed itself
    // The tiles are checked apart from the profile, since the setup popup stayed open beneath the
    // list and must redraw both seats.
    EXPECT_EQ(setup->playerTile[2]->playerID, 2);
    EXPECT_EQ(setup->playerTile[3]->playerID, 1);
    EXPECT_EQ(setup->playerTile[3]->nameText->Text(), "Friend1");
}

TEST_F(SetupTest, ANewFriendStartsAsGuestWithTheFriendCount) {
    for (int existing : {0, 2}) {
        // Restarts the game for each pass, so popups and friends from the previous one do not
        // carry over.
        StartHome();
        AddFriends(existing);
        auto* list = dynamic_cast<PopFriends*>(Ui().OpenScreen(UIManager::Screen::FRIENDS, -1));
        ASSERT_NE(list, nullptr);
        driver->Step(0.3);
        driver->Tap(list->GetNode()->Find("Window/AddFriendButton"));
        driver->Step(0.3);
        auto* editor = Front<PopNameEditScr>();
        ASSERT_NE(editor, nullptr) << existing;
        // The number is the friend count before adding: GUEST_0 for an empty list, GUEST_2 after
        // two friends.
        const std::string name = "GUEST_" + std::to_string(existing);
        EXPECT_EQ(editor->nameInput->Text(), name);
        EXPECT_EQ(editor->personID, PopNameEditScr::newFriendID);
        // The suggested avatar follows the friend count and wraps round once there are more
        // friends than avatars.
        EXPECT_EQ(editor->selectedIcon, existing % static_cast<int>(DataManager::Instance()->gameAssetData.avatars.size()));
        driver->Tap(editor->GetNode()->Find("Window/SaveButton"));
        driver->Step(0.5);
        ASSERT_EQ(Profile().friends.size(), static_cast<size_t>(existing + 1));
        EXPECT_EQ(Profile().friends.back().name, name);
        EXPECT_EQ(Profile().friends.back().id, existing);
        EXPECT_TRUE(Toasted(UIWidgetBase::Localize("NAME_UPDATE_SUCCESS")));
        // Back in front, the list shows the new friend.
        EXPECT_EQ(Front<PopFriends>(), list);
        // The owner's row and the new friend add two to the earlier count: 0 friends give 2 rows,
        // 2 friends give 4.
        EXPECT_EQ(list->rows.size(), static_cast<size_t>(existing + 2));
    }
}

TEST_F(SetupTest, TheNameEditorKeepsLettersAndDigitsAndRefusesShortNames) {
    AddFriends(1);
    auto* editor = dynamic_cast<PopNameEditScr*>(Ui().OpenScreen(UIManager::Screen::PLAYER_NAME_EDIT_POP, 0));
    ASSERT_NE(editor, nullptr);
    driver->Step(0.3);
    EXPECT_EQ(editor->nameInput->Text(), "Friend0");
    // The space, underscore, exclamation mark and the two-byte UTF-8 letter must all drop out,
    // leaving Alice9.
    editor->nameInput->SetText("Al ice_9!\xC3\xA9");
    EXPECT_EQ(editor->nameInput->Text(), "Alice9");
    editor->nameInput->SetText("ab");
    editor->ClickOK();
    driver->Step(0.5);
    EXPECT_TRUE(Toasted("Please enter a name of at least 3 letters."));
    // A refused name keeps the editor open and, as checked next, the stored name untouched.
    EXPECT_EQ(Front<PopNameEditScr>(), editor);
    EXPECT_EQ(Profile().friends[0].name, "Friend0");
    // Exactly three letters, the shortest name accepted.
    editor->nameInput->SetText("Bea");
    editor->SelectIcon(5);
    editor->ClickOK();
    driver->Step(0.5);
    EXPECT_EQ(Profile().friends[0].name, "Bea");
    EXPECT_EQ(Profile().friends[0].icon, 5);
    EXPECT_EQ(Front<PopNameEditScr>(), nullptr);
}

TEST_F(SetupTest, TheOwnersRowEditsTheOwnersNameAndAvatar) {
    auto* list = dynamic_cast<PopFriends*>(Ui().OpenScreen(UIManager::Screen::FRIENDS, -1));
    ASSERT_NE(list, nullptr);
    driver->Step(0.3);
    // With the list opened by -1 rather than from a seat, the owner's row leads to the name
    // editor.
    driver->Tap(list->rows[0]->selectorButton->GetNode());
    driver->Step(0.3);
    auto* editor = Front<PopNameEditScr>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->personID, PopNameEditScr::ownerID);
    editor->nameInput->SetText("Kim77");
    driver->Tap(editor->GetNode()->Find("Window/Avatars/Icon_3"));
    editor->ClickOK();
    driver->Step(0.5);
    EXPECT_EQ(Profile().PlayerNameGet(), "Kim77");
    EXPECT_EQ(Profile().iconID, 3);
    // Searches for the name inside the row's text, which may hold more than the name. The list was
    // open beneath the editor and must show the change.
    EXPECT_NE(list->rows[0]->nameText->Text().find("Kim77"), std::string::npos);
}

TEST_F(SetupTest, TheNameEditorsTextFormOpensANewFriendOrTheOwner) {
    auto* editor = dynamic_cast<PopNameEditScr*>(Ui().OpenScreen(UIManager::Screen::PLAYER_NAME_EDIT_POP, "NEW"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->personID, PopNameEditScr::newFriendID);
    EXPECT_EQ(Header(editor), PopNameEditScr::newFriendHeader);
    editor->Close();
    driver->Step(0.5);
    // An unknown command falls back to editing the owner and reports it with a toast.
    editor = dynamic_cast<PopNameEditScr*>(Ui().OpenScreen(UIManager::Screen::PLAYER_NAME_EDIT_POP, "rename"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->personID, PopNameEditScr::ownerID);
    EXPECT_TRUE(Toasted(PopNameEditScr::invalidCommandMessage));
}

TEST_F(SetupTest, TheFriendsListStopsAtTheProfilesLimit) {
    AddFriends(PlayerData::kMaxFriends);
    // Confirms that the profile took every friend up to the limit, or the refusals below would
    // prove nothing.
    ASSERT_EQ(Profile().friends.size(), static_cast<size_t>(PlayerData::kMaxFriends));
    auto* list = dynamic_cast<PopFriends*>(Ui().OpenScreen(UIManager::Screen::FRIENDS, -1));
    ASSERT_NE(list, nullptr);
    driver->Step(0.3);
    list->AddFriend();
    driver->Step(0.3);
    EXPECT_EQ(Front<PopFriends>(), list);  // no editor opened
    EXPECT_TRUE(Toasted(PopFriends::listFullMessage));
    // Opened directly for a new friend, the editor refuses to add one more.
    auto* editor = dynamic_cast<PopNameEditScr*>(Ui().OpenScreen(UIManager::Screen::PLAYER_NAME_EDIT_POP, -2));
    ASSERT_NE(editor, nullptr);
    driver->Step(0.3);
    editor->ClickOK();
    driver->Step(0.5);
    EXPECT_EQ(Profile().friends.size(), static_cast<size_t>(PlayerData::kMaxFriends));
    // The editor stays in front after the refusal, as it does for a name that is too short.
    EXPECT_EQ(Front<PopNameEditScr>(), editor);
}

namespace {

struct PlayCase {
    GameMode mode;
    int32_t param;
    int32_t unlockedLevel;
    std::string scene;
    int32_t level;  // lastPlayedLevel after the play button
};

}  // namespace

TEST_F(SetupTest, ThePlayButtonRecordsTheLevelAndLoadsTheModesScene) {
    // For params -1 and 1 the recorded level is the unlocked one, so param 1 with level 4 unlocked
    // gives 4. Param 6 is itself the level and wins over the unlocked 4.
    const std::vector<PlayCase> cases = {
        {GameMode::Ludo, -1, 3, KSConfig::scene_playLudo, 3},
        {GameMode::SnL, -1, 2, KSConfig::scene_playSnL, 2},
        {GameMode::SnL, 1, 4, KSConfig::scene_playSnL, 4},
        {GameMode::Ludo, 6, 4, KSConfig::scene_playLudo, 6},
    };
    for (const PlayCase& c : cases) {
        StartHome();
        CtrHome::gameMode = c.mode;
        Profile().lastUnlockedStageLevel = c.unlockedLevel;
        // A value no case expects, so a level left unwritten by the play button cannot pass.
        DataManager::Instance()->lastPlayedLevel = -5;
        PopGameStartCtr* pop = OpenSetup(c.param);
        ASSERT_NE(pop, nullptr);
        // Drops the loads recorded during start-up, so the first entry afterwards is the scene
        // that the play button loaded.
        loadedScenes.clear();
        driver->Tap(pop->confirmBtn.Get());
        // Read before any further step: the level must be recorded by the tap itself, ahead of the
        // scene load.
        EXPECT_EQ(DataManager::Instance()->lastPlayedLevel, c.level) << c.scene;
        driver->Step(0.5);
        ASSERT_FALSE(loadedScenes.empty()) << c.scene;
        EXPECT_EQ(loadedScenes.front(), c.scene);
        EXPECT_EQ(eng::SceneManager::ActiveSceneName(), c.scene);
    }
}
