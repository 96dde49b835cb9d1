// The screen manager's stack: opening, re-opening, closing, the back key and the pending screen.
#include "UiTestSupport.h"

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "backend/AnalyticsCtr.h"
#include "services/SoundManager.h"

using Screen = UIManager::Screen;
using HUD = UIManager::HUDMenuType;
using BG = UIManager::MenuScreenBG;

TEST_F(UiTest, ReopeningAnEntryOnTheStackClosesWhatIsAboveAndReturnsIt) {
    UIBase* first = ui->OpenScreen(S1, -1);
    UIBase* pop = ui->OpenScreen(P1, -1);
    ui->OpenScreen(P2, -1);
    // Both pointers are asserted before the stack is examined, so a screen that failed to open is
    // not mistaken for a wrong stack size.
    ASSERT_TRUE(first && pop);
    ASSERT_EQ(ui->GetOpenScreenCount(), 3);
    const size_t childrenBefore = Bridge()->ContainerScreen->ChildCount();
    EXPECT_EQ(ui->OpenScreen(S1, -1), first);
    // The two popups above are closed in turn until the entry asked for is in front: 3 entries
    // become 1.
    EXPECT_EQ(ui->GetOpenScreenCount(), 1);
    EXPECT_EQ(ui->GetForegroundScreen(), first);
    EXPECT_EQ(Bridge()->ContainerScreen->ChildCount(), childrenBefore) << "no new entry is created";
}

TEST_F(UiTest, ReopeningStopsWhenTheEntryInFrontDoesNotClose) {
    UIBase* first = ui->OpenScreen(S1, -1);
    ui->ShowMessagePopup("Stay", "HOLD");  // disallows the back key
    ASSERT_EQ(ui->GetOpenScreenCount(), 2);
    // The entry is returned even though it did not reach the front, so a caller cannot take the
    // result as the foreground screen.
    EXPECT_EQ(ui->OpenScreen(S1, -1), first);
    EXPECT_EQ(ui->GetOpenScreenCount(), 2) << "the message popup would not close; the loop stops";
    EXPECT_EQ(ui->GetCurrentScreen(), Screen::GENERIC_POPUP);
}

TEST_F(UiTest, HomeClearsEverythingAndReturnsNothing) {
    // An empty builder is enough for the home scene to exist, so that its load can succeed.
    eng::SceneManager::Register(KSConfig::scene_home, [](eng::Node&) {});
    bool closed = false;
    ui->OpenScreen(S1, -1)->SetActionOnClose([&] { closed = true; });
    ui->OpenScreen(P1, -1);
    // Null is the normal result here: HOME clears the stack and loads a scene, and has no entry of
    // its own to return.
    EXPECT_EQ(ui->OpenScreen(Screen::HOME, -1), nullptr);
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
    EXPECT_FALSE(closed);
    // Destroyed nodes leave their containers during the frame, so the children are counted after
    // it.
    driver->Frame();
    EXPECT_EQ(Bridge()->ContainerScreen->ChildCount() + Bridge()->ContainerPopup->ChildCount(), 0u);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), KSConfig::scene_home) << "the home scene was loaded";
}

TEST_F(UiTest, StringParametersThatParseAsIntegersArePassedAsIntegers) {
    struct Case { const char* param; Screen screen; const char* expected; };
    // Spaces around a number are accepted, so " -3 " becomes -3, but the whole text has to be
    // numeric: "7x" stays a string and is not cut down to 7.
    const Case cases[] = {
        {"7", S1, "int:7"},        {" -3 ", S1, "int:-3"},  {"abc", S1, "str:abc"},
        {"7x", S1, "str:7x"},      {"abc", P1, "str:abc"},  {"12", P1, "int:12"},
    };
    for (const auto& c : cases) {
        UIBase* e = ui->OpenScreen(c.screen, std::string(c.param));
        ASSERT_NE(e, nullptr) << c.param;
        // The casts are unchecked and hold because of the controllers that S1 and P1 open; a new
        // case with another screen needs its own branch.
        const auto& opens = c.screen == S1 ? static_cast<RecordingPanel*>(e)->opens : static_cast<StringPopup*>(e)->opens;
        ASSERT_FALSE(opens.empty());
        EXPECT_EQ(opens.front(), c.expected) << c.param;
        // Without this the next case with the same screen would re-open the entry already on the
        // stack, and opens.front() would still be the text of the earlier case.
        ui->RemoveAllScreensAndPopups();
    }
    // A popup without its own string form opens with index -1.
    auto* plain = static_cast<PlainPopup*>(ui->OpenScreen(P2, std::string("abc")));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->opens.back(), "int:-1");
}

TEST_F(UiTest, ScreensHideScreensButNotPopups) {
    UIBase* a = ui->OpenScreen(S1, -1);
    UIBase* pop = ui->OpenScreen(P1, -1);
    UIBase* b = ui->OpenScreen(S2, -1);
    // Opening S2 hides the lower screen but passes over the popup between them, which stays
    // active.
    EXPECT_FALSE(a->GetNode()->ActiveSelf());
    EXPECT_TRUE(pop->GetNode()->ActiveSelf());
    EXPECT_TRUE(b->GetNode()->ActiveSelf());
    EXPECT_TRUE(BarVisible(Bridge()->HUD_Title));
    EXPECT_EQ(VisibleBar()->Title(), "SECOND");
    EXPECT_TRUE(Bridge()->BG_TransparentTouchBlock->ActiveSelf());
    // Closing the upper screen brings back the popup (top bar None, background kept).
    b->Close();
    EXPECT_EQ(ui->GetForegroundScreen(), pop);
    // Coming back to the front applies the popup's own bar setting, which is none. Opening a popup
    // over a screen, as in the next test, leaves the screen's bar alone.
    EXPECT_EQ(VisibleBar(), nullptr);
    // Closing the popup brings back the lower screen with its own bar and title.
    pop->Close();
    EXPECT_EQ(ui->GetForegroundScreen(), a);
    EXPECT_TRUE(a->GetNode()->ActiveSelf());
    EXPECT_TRUE(BarVisible(Bridge()->HUD_BackTitle));
    EXPECT_EQ(VisibleBar()->Title(), "FIRST");
    EXPECT_TRUE(Bridge()->BG_Default->ActiveSelf());
}

TEST_F(UiTest, APopupOverAScreenLeavesTheBarOfTheScreenWhenItCloses) {
    ui->OpenScreen(S1, -1);
    UIBase* pop = ui->OpenScreen(P1, -1);
    EXPECT_TRUE(BarVisible(Bridge()->HUD_BackTitle)) << "a popup does not change the bar";
    pop->Close();
    EXPECT_TRUE(BarVisible(Bridge()->HUD_BackTitle));
}

TEST_F(UiTest, TheLastClosingEntryLeavesItsBarAndFocusesTheSceneOnce) {
    struct Case { Screen screen; bool closeByBackKey; };
    // A popup and a screen, each closed by Close() and by the back key: both routes must end in
    // the same state.
    const Case cases[] = {{P1, false}, {P1, true}, {S1, false}, {S1, true}};
    for (const auto& c : cases) {
        // The controller lives through all four cases, so its counter starts again for each.
        ctr->focusCount = 0;
        UIBase* e = ui->OpenScreen(c.screen, -1);
        ASSERT_NE(e, nullptr);
        if (c.closeByBackKey) driver->PressBack();
        else e->Close();
        EXPECT_EQ(ui->GetOpenScreenCount(), 0);
        EXPECT_EQ(ctr->focusCount, 1) << static_cast<int>(c.screen) << " back key " << c.closeByBackKey;
        EXPECT_FALSE(Bridge()->BG_Default->ActiveSelf());
        EXPECT_FALSE(Bridge()->BG_TransparentTouchBlock->ActiveSelf());
        EXPECT_EQ(VisibleBar(), nullptr);
        EXPECT_TRUE(ui->IsBackKeyAllowed()) << "the back key is allowed again";
        // Lets the closed entry finish before the next case opens a screen, which may be the same
        // one.
        driver->Step(0.5);
    }
}

TEST_F(UiTest, TheMessagePopupDisallowsTheBackKeyAndTheConfirmationAllowsIt) {
    PopupBase* msg = ui->ShowMessagePopup("Body", "Header");
    ASSERT_NE(msg, nullptr);
    EXPECT_FALSE(ui->IsBackKeyAllowed());
    // The close button is hidden too, so the confirm button is the way out of this popup.
    EXPECT_FALSE(msg->closeBtn->ActiveSelf());
    EXPECT_EQ(msg->headerText->Text(), "Header");
    EXPECT_EQ(msg->bodyText->Text(), "Body");
    EXPECT_EQ(msg->confirmBtnText->Text(), "OK");
    driver->PressBack();
    EXPECT_EQ(ui->GetOpenScreenCount(), 1) << "the back key does not close it";
    EXPECT_EQ(ToastText(), "You can't go back right now.");
    // The ban covers the back key alone: confirming still closes the popup.
    msg->ClickOK();
    EXPECT_TRUE(ui->IsBackKeyAllowed()) << "the stack emptied";
    driver->Step(0.5);

    int yes = 0, no = 0;
    PopupBase* conf = ui->ShowConfirmationPopup("Sure?", [&] { ++yes; }, [&] { ++no; });
    ASSERT_NE(conf, nullptr);
    // Asked right after opening: the confirmation permits the back key by itself, with no help
    // from the caller.
    EXPECT_TRUE(ui->IsBackKeyAllowed());
    EXPECT_TRUE(conf->closeBtn->ActiveSelf());
    EXPECT_EQ(conf->headerText->Text(), "CONFIRM");
    EXPECT_EQ(conf->confirmBtnText->Text(), "YES");
    EXPECT_EQ(conf->closeBtnText->Text(), "NO");
    driver->PressBack();
    // The back key counts as the answer "NO": it runs the second callback once and the first not
    // at all.
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
}

TEST_F(UiTest, RemoveAllScreensAndPopupsCallsNoCloseActions) {
    int closes = 0;
    ui->OpenScreen(S1, -1)->SetActionOnClose([&] { ++closes; });
    ui->OpenScreen(P1, -1)->SetActionOnClose([&] { ++closes; });
    // Cleared after both entries have opened, so that the count below covers the removal alone.
    SoundManager::ClearRecord();
    ui->RemoveAllScreensAndPopups();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(SoundManager::PlayCount("sfx_common_btn_close"), 0);
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
    // The close actions are skipped, but the scene is still told once that it is in front again.
    EXPECT_EQ(ctr->focusCount, 1);
    driver->Frame();
    EXPECT_EQ(Bridge()->ContainerPopup->ChildCount(), 0u);
}

TEST_F(UiTest, TheBackKeyWithAnEmptyStackGoesToTheSceneController) {
    driver->PressBack();
    EXPECT_EQ(ctr->backKeyCount, 1);
    // This text comes from the scene's answer to the back key; the manager's own refusal below
    // reads differently, which shows who handled the key.
    EXPECT_EQ(ToastText(), "Back Key Not Allowed!");
    // Disallowed: the warning toast, even with an empty stack, and the scene is not asked.
    ui->SetBackKeyEnabled(false);
    driver->PressBack();
    EXPECT_EQ(ctr->backKeyCount, 1);
    // No time has passed since the first toast, so the newest message is read from the list and
    // not from the toast on show.
    EXPECT_EQ(Bridge()->toast->messageList.back().message, "You can't go back right now.");
    EXPECT_EQ(Bridge()->toast->messageList.back().mType, ToastMessageCtr::MessageType::Warning);
}

TEST_F(UiTest, ClosingAnEntryInTheBackgroundOnlyMarksIt) {
    UIBase* a = ui->OpenScreen(P1, -1);
    UIBase* b = ui->OpenScreen(P2, -1);
    a->Close();
    // a is not in front, so Close() sets closeOnForeground and leaves both entries on the stack.
    EXPECT_EQ(ui->GetOpenScreenCount(), 2);
    EXPECT_TRUE(a->closeOnForeground);
    b->Close();  // a returns to the front and closes at once
    // One Close() on b empties the stack: when a comes to the front, its mark is honoured without
    // a further call.
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
}

TEST_F(UiTest, APendingScreenOpensWhenThePopupInFrontCloses) {
    UIBase* p = ui->OpenScreen(P1, -1);
    // Stores the screen and its parameter and opens nothing yet; closing the popup in front
    // triggers it.
    ui->OnCloseOpenScreen(S1, 5);
    p->Close();
    ASSERT_EQ(ui->GetCurrentScreen(), S1);
    EXPECT_EQ(static_cast<RecordingPanel*>(ui->GetForegroundScreen())->opens.back(), "int:5");
    // Both pending fields are cleared once used; if they stayed set, the next close would open the
    // same screen again.
    EXPECT_EQ(ui->nextScreenToOpen, Screen::NONE);
    EXPECT_EQ(ui->nextScreenParam, "");
}

TEST_F(UiTest, CloseScreenAndCloseAndOpenRunOnTheNextTweenUpdate) {
    UIBase* p = ui->OpenScreen(P1, -1);
    ui->CloseAndOpenScreen(p, P2, std::string("42"));
    // Nothing has changed yet when the call returns, so a caller must not expect the new entry in
    // front until a frame has run.
    EXPECT_EQ(ui->GetCurrentScreen(), P1);
    driver->Frame();
    ASSERT_EQ(ui->GetCurrentScreen(), P2);
    // The string form passes the text as a string, never converted: the plain popup opens with -1.
    EXPECT_EQ(static_cast<PlainPopup*>(ui->GetForegroundScreen())->opens.back(), "int:-1");
    ui->CloseScreen(ui->GetForegroundScreen(), false);
    // CloseScreen is put off in the same way: the entry is still counted until the next frame.
    EXPECT_EQ(ui->GetOpenScreenCount(), 1);
    driver->Frame();
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
}

TEST_F(UiTest, TheFirstEntryOverAnEmptyStackBlursTheSceneOnce) {
    ui->OpenScreen(P1, -1);
    ui->OpenScreen(P2, -1);
    // The second popup opens over an entry and not over the bare scene, which has already lost its
    // focus, so the count stays at 1.
    EXPECT_EQ(ctr->blurCount, 1);
    // The blur comes after the new entry has joined the stack; sent earlier, the controller would
    // find nothing in front.
    EXPECT_EQ(ctr->blurFront, P1) << "the controller reads the new entry in front";
}

TEST_F(UiTest, OpeningAScreenIsLoggedAndPlaysTheOpenSound) {
    AnalyticsCtr::Instance()->records.clear();
    SoundManager::ClearRecord();
    ui->OpenScreen(S1, -1);
    auto service = AnalyticsCtr::Instance()->Find("OPEN_SCREEN");
    // One opening leaves two records under the same name: the first carries a parameter map and
    // asks for an upload, the second carries its text in param1.
    ASSERT_EQ(service.size(), 2u);
    EXPECT_EQ(service[0].parameters.at("screenName"), "SETTINGS");
    EXPECT_TRUE(service[0].uploadNow);
    EXPECT_EQ(service[1].param1, "screenID:SETTINGS");
    EXPECT_EQ(SoundManager::PlayCount("sfx_common_btn_in"), 1);
}

TEST_F(UiTest, AnUnknownScreenIdLogsAndOpensNothing) {
    eng::Log::ClearCapture();
    EXPECT_EQ(ui->OpenScreen(Screen::MG_6, -1), nullptr);
    // Two errors are logged: the lookup finds no row, and the opening then gives up.
    EXPECT_TRUE(driver->LogContains("Screen Data Not Found : MG_6", eng::Log::Level::Error));
    EXPECT_TRUE(driver->LogContains("Unable to Open Screen : MG_6", eng::Log::Level::Error));
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
    // A row whose template does not exist yet (its Part comes later) fails the same way.
    EXPECT_EQ(ui->OpenScreen(Screen::PAUSE, -1), nullptr);
    // PAUSE does have a row, as the next test checks, so it is the opening that fails here and not
    // the lookup.
    EXPECT_TRUE(driver->LogContains("Unable to Open Screen : PAUSE", eng::Log::Level::Error));
}

TEST_F(UiTest, EveryScreenTheCodeOpensHasARow) {
    using ST = UIManager::ScreenType;
    struct Case { Screen screen; ST type; const char* controller; };  // "": the controller is not checked here
    const Case cases[] = {
        {Screen::GENERIC_POPUP, ST::POPUP, "PopupBase"},
        {Screen::REWARD_CLAIM_POPUP, ST::POPUP, "RewardsClaimScreenCtr"},
        {Screen::RESOURCE_LOW_POPUP, ST::POPUP, "PopLowResource"},
        {Screen::NARRATIVE_MINOR, ST::POPUP, "PopNarration"},
        {Screen::SinglePlayerPlayConfirm, ST::POPUP, "PopGameStartCtr"},
        {Screen::FRIENDS, ST::POPUP, "PopFriends"},
        {Screen::PLAYER_NAME_EDIT_POP, ST::POPUP, "PopNameEditScr"},
        {Screen::PAUSE, ST::POPUP, "PopPause"},
        {Screen::AdMidroll, ST::POPUP, "PopMidRollAds"},
        {Screen::REWARDED_ADS_VIEW_POPUP, ST::POPUP, "PopRewardedAds"},
        {Screen::UPGRADE_CONFIRM, ST::POPUP, "PopUpgradeConfirm"},
        {Screen::UPGRADED_FXSCREEN, ST::POPUP, "PopUpgradeFX"},
        {Screen::TAB_SHOP_GOLD, ST::SCREEN, "ScrStore"},
        {Screen::TAB_SHOP_GEM, ST::SCREEN, "ScrStore"},
        {Screen::TAB_SHOP_ENERGY, ST::SCREEN, "ScrStore"},
        {Screen::STORE_TAB_BOARD_LUDO, ST::SCREEN, "ScrStore"},
        {Screen::STORE_TAB_BOARD_SnL, ST::SCREEN, "ScrStore"},
        {Screen::STORE_TAB_DICE, ST::SCREEN, "ScrStore"},
        {Screen::STORE_TAB_TOKEN, ST::SCREEN, "ScrStore"},
        {Screen::STORE_TAB_BACKGROUND_LUDO, ST::SCREEN, "ScrStore"},
        {Screen::STORE_TAB_BACKGROUND_SnL, ST::SCREEN, "ScrStore"},
        {Screen::STAGE_UNLOCKED, ST::POPUP, ""},     {Screen::STAGES_LIST, ST::SCREEN, ""},
        {Screen::BUY_BUILDING, ST::POPUP, ""},       {Screen::LEVEL_UP, ST::POPUP, ""},
        {Screen::DAILY_REWARDS, ST::POPUP, ""},      {Screen::COMBAT_TEAM_EDIT, ST::SCREEN, ""},
        {Screen::APP_UPDATE, ST::POPUP, ""},         {Screen::MAINTENANCE_ACTIVE, ST::POPUP, ""},
        {Screen::NO_INTERNET, ST::POPUP, ""},        {Screen::MG_CARD_SELECTOR, ST::SCREEN, ""},
        {Screen::MG_ROULETTE, ST::SCREEN, ""},       {Screen::REWARDS_LOOTBOX, ST::SCREEN, ""},
        {Screen::COMBAT_ISLAND, ST::SCREEN, ""},
    };
    for (const auto& c : cases) {
        const ScreenData* row = ui->GetScreenData(c.screen);
        // An assertion and not an expectation, because the lines below dereference the row; a
        // screen without a row ends the test here.
        ASSERT_NE(row, nullptr) << UIManager::ScreenName(c.screen);
        EXPECT_EQ(row->ScreenType, c.type) << UIManager::ScreenName(c.screen);
        // Tests the first character, which is the terminating zero for "", so those cases skip the
        // controller check.
        if (*c.controller) {
            EXPECT_EQ(row->ScreenController, c.controller) << UIManager::ScreenName(c.screen);
        }
        EXPECT_FALSE(row->ScreenPrefab.empty()) << UIManager::ScreenName(c.screen);
    }
    // Rows whose templates come later open nothing yet: logged, nothing returned, the stack unchanged.
    ui->OpenScreen(P1, -1);
    for (Screen s : {Screen::TAB_SHOP_GEM, Screen::STORE_TAB_DICE, Screen::UPGRADE_CONFIRM}) {
        // Cleared in each round, so the message found below belongs to this screen's attempt.
        eng::Log::ClearCapture();
        EXPECT_EQ(ui->OpenScreen(s, -1), nullptr);
        const std::string logged = std::string("Unable to Open Screen : ").append(UIManager::ScreenName(s));
        EXPECT_TRUE(driver->LogContains(logged, eng::Log::Level::Error));
        EXPECT_EQ(ui->GetOpenScreenCount(), 1);
        EXPECT_EQ(ui->GetCurrentScreen(), P1);
    }
}

TEST_F(UiTest, AStackEmptiedByAnEntryDestroyedFromOutsideIsHandledLikeALastClose) {
    // Noticed at the next frame, or at once by the next question to the manager.
    for (bool byFrame : {true, false}) {
        ctr->focusCount = 0;
        UIBase* e = ui->OpenScreen(S1, -1);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(VisibleBar(), nullptr);
        // Switched off on purpose: after the stack empties, the check below can see that the
        // manager allows the key again.
        ui->SetBackKeyEnabled(false);
        // Destroys the node directly, so the manager gets no Close() call and has to find out by
        // itself.
        e->GetNode()->Destroy();
        if (byFrame) driver->Frame();
        // In the round without a frame this question is what makes the manager notice, so it has
        // to come before the checks on focus, bar and background.
        EXPECT_EQ(ui->GetOpenScreenCount(), 0) << byFrame;
        EXPECT_EQ(ctr->focusCount, 1) << byFrame;
        EXPECT_EQ(VisibleBar(), nullptr) << byFrame;
        EXPECT_FALSE(Bridge()->BG_Default->ActiveSelf()) << byFrame;
        EXPECT_TRUE(ui->IsBackKeyAllowed()) << byFrame;
        // Nothing is handled twice: more questions, frames and the back key leave the focus alone.
        EXPECT_EQ(ui->GetForegroundScreen(), nullptr);
        driver->Frame();
        driver->PressBack();
        EXPECT_EQ(ctr->focusCount, 1) << byFrame;
        // This counter is not reset between the rounds, unlike the focus count, so it reads 1
        // after the first and 2 after the second.
        EXPECT_EQ(ctr->backKeyCount, byFrame ? 1 : 2) << "the back key reaches the scene";
        driver->Step(2.5);  // the scene's toast goes
    }
}

TEST_F(UiTest, AnEntryDestroyedBehindTheManagersBackLeavesTheStack) {
    UIBase* a = ui->OpenScreen(P1, -1);
    UIBase* b = ui->OpenScreen(P2, -1);
    b->GetNode()->Destroy();
    // No frame has run since the Destroy, so the manager has to drop the dead entry while
    // answering and return the one below.
    EXPECT_EQ(ui->GetForegroundScreen(), a);
    // The key acts on the surviving entry and closes it, which empties the stack.
    driver->PressBack();
    EXPECT_EQ(ui->GetOpenScreenCount(), 0);
}

TEST_F(UiTest, ScreenNamesRoundTrip) {
    EXPECT_EQ(static_cast<int>(Screen::REWARDED_ADS_VIEW_POPUP), 200);
    // Samples from the start of the enum to 200: turning a number into its name and back must give
    // the same number.
    for (int v : {0, 1, 21, 42, 61, 200})
        EXPECT_EQ(static_cast<int>(UIManager::ScreenFromName(UIManager::ScreenName(static_cast<Screen>(v)))), v);
    // An unknown name gives NONE, so callers can test the result instead of handling an error.
    EXPECT_EQ(UIManager::ScreenFromName("nope"), Screen::NONE);
}

// The data service reaches the open scene's controller through the data layer's interface, and
// forgets it once the controller is gone.
TEST_F(UiTest, TheDataServiceKnowsTheOpenSceneController) {
    ASSERT_NE(ctr, nullptr);
    // The cast brings both sides to the interface type, so the pointers compare as the same base
    // object.
    EXPECT_EQ(dm->CurBaseCtr(), static_cast<SceneController*>(ctr));
    EXPECT_EQ(dm->CurBaseType(), ctr->type);
    eng::Destroy(ctr->GetNode());
    // No frame runs after the Destroy, so the service has to forget the controller at once, and
    // its type has to fall back to NONE with it.
    EXPECT_EQ(dm->CurBaseCtr(), nullptr);
    EXPECT_EQ(dm->CurBaseType(), SceneController::Type::NONE);
}
