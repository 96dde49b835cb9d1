// The match HUD: seat panels, timer bar, capture badges, the pause popup, the back key and the app
// going to the background; and pictures of the match for review (when LUDO_SHOT_DIR is set).
#include "MatchTestUtil.h"

#include "engine/app/Application.h"
#include "engine/app/ReviewShots.h"
#include "engine/app/Input.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleBurst.h"
#include "match/CtrGame.h"
#include "match/HUDGameCtr.h"
#include "match/PopGameResultCtr.h"
#include "match/PopPause.h"
#include "match/UICtr.h"
#include "services/SoundManager.h"
#include "ui/PopupBase.h"
#include "ui/ToastMessageCtr.h"
#include "ui/UIManager.h"

namespace {

using Corner = UICtr::ScreenCorner;

class HudTest : public MatchTest {
protected:
    void AllHome(LudoColor c) {
        for (LudoToken* t : Seat(c)->tokens)
            for (LudoCell* cell : board->cellsList)
                if (cell->type == LudoCellType::End && cell->color == c) t->PlaceOnCell(cell);
    }
    // The popup in front of the screen manager's stack.
    static UIBase* Front() { return UIManager::Instance()->GetForegroundScreen(); }
    // Lets the popups' unscaled transitions finish.
    void Settle() { Step(0.4); }
};

TEST_F(HudTest, SeatPanelsFollowTheTurnedBoard) {
    struct Case { LudoColor main; LudoColor byCorner[4]; };  // BL, BR, TR, TL
    const Case cases[] = {
        {LudoColor::Red, {LudoColor::Red, LudoColor::Blue, LudoColor::Yellow, LudoColor::Green}},
        {LudoColor::Green, {LudoColor::Green, LudoColor::Red, LudoColor::Blue, LudoColor::Yellow}},
        {LudoColor::Blue, {LudoColor::Blue, LudoColor::Yellow, LudoColor::Green, LudoColor::Red}},
        {LudoColor::Yellow, {LudoColor::Yellow, LudoColor::Green, LudoColor::Red, LudoColor::Blue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.main));
        MatchSetup s;
        s.mainColor = c.main;
        StartMatch(s);
        for (int corner = 0; corner < 4; ++corner) {
            PlayerUICtr* panel = UICtr::instance->GetUICtrForCorner(static_cast<Corner>(corner));
            ASSERT_NE(panel->myPlayer, nullptr);
            EXPECT_EQ(panel->myPlayer->color, c.byCorner[corner]) << "corner " << corner;
            EXPECT_EQ(panel->myPlayer->playerUI, panel);
            EXPECT_TRUE(panel->GetNode()->ActiveSelf());
            // The panel really sits in its corner of the screen.
            const eng::Vec2 at = panel->GetNode()->WorldPosition();
            const bool left = corner == 0 || corner == 3, bottom = corner <= 1;
            EXPECT_EQ(at.x < 0, left);
            EXPECT_EQ(at.y < 0, bottom);
        }
        PlayerUICtr* mine = UICtr::instance->playerUIBL;
        EXPECT_EQ(driver->LabelText(mine->playerName->GetNode()), MatchProfileBridge::PlayerNameGet() + " (" + ToString(c.main) + ")");
        EXPECT_TRUE(mine->playerIcon->GetNode()->ActiveSelf());
        EXPECT_FALSE(mine->botIcon->GetNode()->ActiveSelf());
        PlayerUICtr* bot = UICtr::instance->playerUITR;
        EXPECT_TRUE(bot->botIcon->GetNode()->ActiveSelf());
        EXPECT_FALSE(bot->playerIcon->GetNode()->ActiveSelf());
    }
}

TEST_F(HudTest, TwoPlayersLeaveTheOtherPanelsHidden) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    EXPECT_TRUE(UICtr::instance->playerUIBL->GetNode()->ActiveSelf());   // Red
    EXPECT_TRUE(UICtr::instance->playerUITR->GetNode()->ActiveSelf());   // Yellow, across
    EXPECT_FALSE(UICtr::instance->playerUIBR->GetNode()->ActiveSelf());
    EXPECT_FALSE(UICtr::instance->playerUITL->GetNode()->ActiveSelf());
}

TEST_F(HudTest, TimerBarRunsDownOverTheTurnAndSkipsIt) {
    StartMatch();
    PlayerUICtr* mine = UICtr::instance->playerUIBL;
    ASSERT_EQ(gm->GetCurPlayer(), mine->myPlayer);
    ASSERT_TRUE(mine->isMyTurn);
    EXPECT_TRUE(mine->timerBar->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(UICtr::instance->diceRollBtn->ActiveSelf());
    const float limit = gm->turnTimeLimit;
    struct Case { float at; float fill; };
    float now = 0;
    for (const Case c : {Case{0.25f, 0.75f}, Case{0.5f, 0.5f}, Case{0.9f, 0.1f}}) {
        Step(limit * c.at - now);
        now = limit * c.at;
        EXPECT_NEAR(mine->timerBar->FillAmount(), c.fill, 0.02f) << c.at;
    }
    Step(limit * 0.1f + 0.05f);
    EXPECT_FALSE(mine->isMyTurn);
    EXPECT_FALSE(mine->timerBar->GetNode()->ActiveInHierarchy());
    EXPECT_NE(gm->GetCurPlayer(), mine->myPlayer);  // the turn passed on
    EXPECT_FALSE(UICtr::instance->diceRollBtn->ActiveSelf());
}

// The panel's bar and the match's turn timer run out on the same frame: while the bar shows any
// time left the seat may roll, and the frame the bar is empty the turn has passed on (a tap on an
// empty bar rolls nothing). Checked for a turn that never rolled and one that rolled a choice.
TEST_F(HudTest, PanelTimerAndTurnTimerEndOnTheSameFrame) {
    for (const bool rolled : {false, true}) {
        SCOPED_TRACE(rolled ? "choosing a token" : "never rolled");
        MatchSetup s;
        s.players = 2;
        s.beforeLoad = [] { Profile().autoMoveSingleToken = false; };
        StartMatch(s);
        PlayerUICtr* mine = UICtr::instance->playerUIBL;
        ASSERT_EQ(gm->curPlayer, mine->myPlayer);
        if (rolled) {
            Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("6x2"));
            Tok(LudoColor::Red, 1)->PlaceOnCell(Cell("6x4"));
            FeedDice({3});
            gm->ScreenTouched();
            Step(LudoGameManager::diceRollDuration + 0.05);
            ASSERT_EQ(gm->gameState, GameState::DICE_ROLLING);
        }
        int frames = 0;
        for (; frames < 60 * 60 && gm->curPlayer == mine->myPlayer; ++frames) {
            driver->Frame();
            const bool turnOn = gm->curPlayer == mine->myPlayer &&
                                (gm->gameState == GameState::AWAITING_DICE_ROLL || gm->gameState == GameState::DICE_ROLLING);
            ASSERT_EQ(mine->TimerRunning(), turnOn) << "frame " << frames;
            ASSERT_EQ(mine->timerBar->GetNode()->ActiveInHierarchy(), turnOn) << "frame " << frames;
            if (turnOn) {
                ASSERT_GT(mine->timerBar->FillAmount(), 0.f) << "frame " << frames;
            } else {
                // The last frame: the highlights went with the bar and a tap rolls nothing.
                for (LudoToken* t : mine->myPlayer->tokens) EXPECT_FALSE(t->HighlightShown());
                gm->ScreenTouched();
                EXPECT_FALSE(mine->isAnimating);
                EXPECT_NE(gm->gameState, GameState::DICE_ROLLING);
                break;
            }
        }
        EXPECT_NEAR(frames * eng::TestDriver::frameTime, gm->turnTimeLimit - (rolled ? LudoGameManager::diceRollDuration + 0.05 : 0), 0.1);
    }
}

TEST_F(HudTest, CaptureBadgeShowsTheCountAndThePictureForIt) {
    StartMatch();
    PlayerUICtr* p = UICtr::instance->playerUIBR;
    const auto& pictures = UICtr::instance->captureBG;
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_FALSE(p->captureBG->ActiveSelf());
    struct Case { int add; int total; size_t picture; };
    for (const Case c : {Case{1, 1, 0}, Case{2, 3, 2}, Case{4, 7, 4}}) {
        p->AddCapture(c.add);
        EXPECT_EQ(p->captured, c.total);
        EXPECT_TRUE(p->captureBG->ActiveSelf());
        EXPECT_EQ(driver->LabelText(p->captureNumber->GetNode()), std::to_string(c.total));
        EXPECT_TRUE(p->captureBG->GetComponent<eng::Image>()->Colour() == pictures[c.picture]) << c.total;
    }
    Step(0.5);
    EXPECT_NEAR(p->captureBG->LocalScale().x, 1.f, 1e-3f);  // the punch ends where it started
    p->AddCapture(-7);
    EXPECT_FALSE(p->captureBG->ActiveSelf());
}

TEST_F(HudTest, DiceCyclesFacesThenShowsTheValueUntilTheSeatsNextRoll) {
    StartMatch();
    FeedDice({4, 3});
    PlayerUICtr* mine = UICtr::instance->playerUIBL;
    ASSERT_TRUE(driver->Tap(driver->Find("HUD/RollButton")));
    EXPECT_TRUE(mine->isAnimating);
    EXPECT_TRUE(mine->diceIcon->GetNode()->ActiveSelf());
    Step(LudoGameManager::diceRollDuration + 0.02);
    EXPECT_FALSE(mine->isAnimating);
    ASSERT_NE(gm->diceValue, 6);
    EXPECT_EQ(mine->shownFace, gm->diceValue);
    EXPECT_EQ(mine->diceIcon->GetSprite()->name, "Dice/Face" + std::to_string(gm->diceValue));
    // No token can leave prison without a six: the turn ends, the ticks stop four later and the
    // rolled face stays on show through the other seats' turns.
    const int rolled = gm->diceValue;
    Step(PlayerUICtr::diceTick * 5 + 0.05);
    EXPECT_TRUE(mine->diceIcon->GetNode()->ActiveSelf());
    EXPECT_EQ(mine->shownFace, rolled);
    driver->StepUntil([&] { return gm->curPlayer == mine->myPlayer && gm->gameState == GameState::AWAITING_DICE_ROLL; }, 60);
    ASSERT_EQ(gm->curPlayer, mine->myPlayer);
    EXPECT_TRUE(mine->diceIcon->GetNode()->ActiveSelf());
    EXPECT_EQ(mine->shownFace, rolled);
    EXPECT_EQ(mine->diceIcon->GetSprite()->name, "Dice/Face" + std::to_string(rolled));
    EXPECT_FALSE(mine->isAnimating);
    // Its next roll starts the faces turning again.
    gm->ScreenTouched();
    EXPECT_TRUE(mine->isAnimating);
}

// A tap that no button, token or selector takes rolls for the player on its turn: on the board's
// middle, on a prison cell with a waiting token, on an empty track cell. Not on a bot's turn, and
// not while the player chooses a token.
TEST_F(HudTest, TapAnywhereRollsOnThePlayersTurn) {
    for (const char* where : {"board", "Red_P0", "6x4"}) {
        SCOPED_TRACE(where);
        MatchSetup s;
        s.players = 2;
        StartMatch(s);
        eng::Node* spot = std::string(where) == "board" ? board->boardRect : Cell(where)->rTrans;
        ASSERT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
        ASSERT_EQ(gm->curPlayer, Seat(LudoColor::Red));
        FeedDice({3, 2});
        ASSERT_TRUE(driver->Tap(spot));
        EXPECT_EQ(gm->gameState, GameState::DICE_ROLLING);
        EXPECT_TRUE(UICtr::instance->playerUIBL->isAnimating);
        // Nothing to move on a 3: the bot's turn, where a tap rolls nothing.
        driver->StepUntil([&] { return gm->curPlayer != Seat(LudoColor::Red); }, 5);
        ASSERT_NE(gm->curPlayer, Seat(LudoColor::Red));
        Step(PlayerUICtr::diceTick * 5);
        const int turns = gm->turnCount;
        driver->Tap(spot);
        EXPECT_NE(gm->curPlayer, Seat(LudoColor::Red));
        EXPECT_FALSE(UICtr::instance->playerUIBL->isAnimating);
        EXPECT_EQ(gm->turnCount, turns);
    }
    // While the player chooses a token a tap beside it neither rolls nor moves anything.
    MatchSetup s;
    s.players = 2;
    s.beforeLoad = [] { Profile().autoMoveSingleToken = false; };
    StartMatch(s);
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("6x2"));
    Tok(LudoColor::Red, 1)->PlaceOnCell(Cell("6x4"));
    FeedDice({3});
    ASSERT_TRUE(driver->Tap(board->boardRect));
    Step(LudoGameManager::diceRollDuration + 0.05);
    ASSERT_EQ(gm->gameState, GameState::DICE_ROLLING);
    ASSERT_FALSE(UICtr::instance->playerUIBL->isAnimating);
    ASSERT_TRUE(driver->Tap(board->boardRect));
    EXPECT_EQ(gm->gameState, GameState::DICE_ROLLING);
    EXPECT_FALSE(UICtr::instance->playerUIBL->isAnimating);
    EXPECT_FALSE(Tok(LudoColor::Red, 0)->IsMoving());
    EXPECT_FALSE(Tok(LudoColor::Red, 1)->IsMoving());
}

// A roll of the player with no legal move says so in a Warning toast; a bot's says nothing.
TEST_F(HudTest, RollWithoutAMoveShowsNoMovesPossible) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    Step(LudoGameManager::messageDelay + 0.1);
    ToastMessageCtr* toast = CtrGame::Instance()->midScreenToast;
    auto waiting = [toast] {
        const ToastMessageCtr::MessageEntry* found = nullptr;
        for (const auto& e : toast->messageList)
            if (e.message == LudoGameManager::noMovesMessage) found = &e;
        return found;
    };
    // A bot's roll without a move: the player's turn passes unrolled, the bot rolls a 4 and a 1.
    FeedDice({4, 1});
    gm->turnTimeRemaining = 0;
    driver->StepUntil([&] { return gm->curPlayer != Seat(LudoColor::Red) && gm->diceValue != 0 && gm->gameState != GameState::DICE_ROLLING; }, 10);
    driver->StepUntil([&] { return gm->curPlayer == Seat(LudoColor::Red) && gm->gameState == GameState::AWAITING_DICE_ROLL; }, 10);
    ASSERT_EQ(gm->curPlayer, Seat(LudoColor::Red));
    EXPECT_EQ(waiting(), nullptr);
    // The player's: a 3 and a 2 with every token in prison.
    FeedDice({3, 2});
    gm->ScreenTouched();
    Step(LudoGameManager::diceRollDuration + 0.05);
    ASSERT_NE(gm->curPlayer, Seat(LudoColor::Red));  // the turn passed on
    ASSERT_NE(waiting(), nullptr);
    EXPECT_EQ(waiting()->mType, ToastMessageCtr::MessageType::Warning);
}

// The seat's dice area rolls like the roll button: for the touch seat, on its own panel, on its turn.
TEST_F(HudTest, DiceAreaTapRollsForTheTouchSeatOnItsTurn) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    PlayerUICtr* mine = UICtr::instance->playerUIBL;
    PlayerUICtr* bot = UICtr::instance->playerUITR;
    ASSERT_EQ(gm->curPlayer, mine->myPlayer);
    ASSERT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
    driver->Tap(bot->diceTouchArea);  // another seat's dice
    EXPECT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
    EXPECT_FALSE(mine->isAnimating);
    FeedDice({3, 2});
    ASSERT_TRUE(driver->Tap(mine->diceTouchArea));
    EXPECT_EQ(gm->gameState, GameState::DICE_ROLLING);
    EXPECT_TRUE(mine->isAnimating);
    EXPECT_FALSE(UICtr::instance->diceRollBtn->ActiveSelf());
    // Nothing to move on a 3: the bot's turn, where the player's dice area rolls nothing.
    driver->StepUntil([&] { return gm->curPlayer == bot->myPlayer; }, 5);
    ASSERT_EQ(gm->curPlayer, bot->myPlayer);
    Step(PlayerUICtr::diceTick * 5);
    ASSERT_FALSE(mine->isAnimating);
    driver->Tap(mine->diceTouchArea);
    EXPECT_FALSE(mine->isAnimating);
    EXPECT_EQ(gm->curPlayer, bot->myPlayer);
}

// The cosmetic draws (dice faces while rolling, burst positions) start over with each application,
// so pictures and tests do not depend on what ran before.
TEST_F(HudTest, CosmeticDrawsRepeatInEveryApplication) {
    auto draws = [this] {
        StartMatch();
        Freeze();
        std::vector<int> seen;
        PlayerUICtr* panel = UICtr::instance->playerUITR;
        panel->StartDiceAnim();
        for (int i = 0; i < 8; ++i) {
            seen.push_back(panel->shownFace);
            Step(PlayerUICtr::diceTick);
        }
        HUDGameCtr* hud = HUDGameCtr::Instance();
        hud->ShowUIFX({0, 0}, true, 3);
        for (int i = 0; i < 3; ++i) {
            const eng::Vec2 at = hud->uiFX->GetNode()->AnchoredPosition();
            seen.push_back(static_cast<int>(at.x));
            seen.push_back(static_cast<int>(at.y));
            Step(hud->BurstSeconds());
        }
        return seen;
    };
    const std::vector<int> first = draws();
    EXPECT_EQ(draws(), first);
}

TEST_F(HudTest, PausePopupFreezesTheMatchAndLeavesThroughTheConfirmation) {
    StartMatch();
    ASSERT_TRUE(driver->Tap(driver->Find("HUD/PauseButton")));
    PopPause* pause = PopPause::Instance();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(Front(), pause);
    EXPECT_EQ(eng::Time::timeScale, 0.f);
    EXPECT_EQ(driver->LabelText(pause->headerText->GetNode()), "PAUSED");
    Settle();
    const float left = gm->turnTimeRemaining;
    const double gameNow = MatchTimers::GameNow();
    Step(30);
    EXPECT_EQ(gm->turnTimeRemaining, left);
    EXPECT_EQ(MatchTimers::GameNow(), gameNow);
    EXPECT_TRUE(UICtr::instance->playerUIBL->isMyTurn);

    // Labels and their colours, toggled by taps.
    eng::Label* sound = pause->muteText.Get();
    eng::Label* automove = pause->automoveText.Get();
    EXPECT_EQ(sound->Text(), "Sound: On");
    EXPECT_TRUE(sound->Colour() == eng::Color(1, 1, 1, 1));
    ASSERT_TRUE(driver->Tap(driver->Find("SoundButton")));
    EXPECT_EQ(sound->Text(), "Sound: Off");
    EXPECT_TRUE(sound->Colour() == PopPause::soundOffColor);  // a light red
    EXPECT_TRUE(SoundManager::IsMute);
    EXPECT_TRUE(LudoSoundManager::muted);  // the match sounds follow the global switch
    EXPECT_EQ(automove->Text(), "Auto Move: OFF");
    ASSERT_TRUE(driver->Tap(driver->Find("AutoMoveButton")));
    EXPECT_EQ(automove->Text(), "Auto Move: ON");
    EXPECT_TRUE(automove->Colour() == eng::Color(0, 1, 0, 1));
    EXPECT_TRUE(Profile().autoMoveSingleToken);

    // Leaving asks first; declining keeps the match paused behind the popup.
    ASSERT_TRUE(driver->Tap(pause->GetNode()->Find("Window/HomeButton")));
    Settle();
    auto* ask = dynamic_cast<PopupBase*>(Front());
    ASSERT_NE(ask, nullptr);
    ASSERT_NE(ask, pause);
    EXPECT_EQ(driver->LabelText(ask->bodyText->GetNode()), PopPause::leaveQuestion);
    EXPECT_EQ(eng::Time::timeScale, 0.f);
    ASSERT_TRUE(driver->Tap(ask->closeBtn.Get()));
    Settle();
    EXPECT_EQ(Front(), pause);
    EXPECT_EQ(eng::Time::timeScale, 0.f);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "3_PlayLudo");

    // Yes leaves for home, with an interstitial due and the leave logged.
    ASSERT_TRUE(driver->Tap(pause->GetNode()->Find("Window/HomeButton")));
    Settle();
    ask = dynamic_cast<PopupBase*>(Front());
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(driver->Tap(ask->confirmBtn.Get()));
    Step(0.2);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_TRUE(CtrHome::canShowInterstitial);
    const auto left2 = Events("LUDO_BOT_LEAVE");
    ASSERT_EQ(left2.size(), 1u);
    EXPECT_EQ(left2[0].param1, "MidQuit:True");
    EXPECT_EQ(Events("LUDO_SCENE_CLOSE").size(), 1u);
}

TEST_F(HudTest, BackKeyAndAppPauseOpenThePausePopup) {
    StartMatch();
    // The back key opens it, and closes it again (the match runs on).
    driver->PressBack();
    ASSERT_NE(PopPause::Instance(), nullptr);
    EXPECT_EQ(eng::Time::timeScale, 0.f);
    Settle();
    driver->PressBack();
    EXPECT_EQ(PopPause::Instance(), nullptr);
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    Settle();
    // Going to the background opens it; coming back leaves it open.
    eng::Application::PostPause(true);
    driver->Frame();
    ASSERT_NE(PopPause::Instance(), nullptr);
    EXPECT_EQ(eng::Time::timeScale, 0.f);
    eng::Application::PostPause(false);
    driver->Frame();
    EXPECT_NE(PopPause::Instance(), nullptr);
    ASSERT_TRUE(driver->Tap(driver->Find("ResumeButton")));
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    Settle();
    // After game over the back key leaves the match.
    Freeze();
    for (LudoColor c : {LudoColor::Blue, LudoColor::Yellow, LudoColor::Green}) {
        AllHome(c);
        gm->PlayerCompletedGame(Seat(c));
    }
    ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    eng::Application::PostPause(true);
    driver->Frame();
    EXPECT_EQ(PopPause::Instance(), nullptr);  // nothing to pause any more
    driver->PressBack();
    Step(0.2);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
    EXPECT_FALSE(CtrHome::canShowInterstitial);  // the match was over
}

// After game over the pause button does nothing: no popup, no frozen clock, and the result popup
// opens on time; the back key still leaves the match.
TEST_F(HudTest, PauseButtonDoesNothingAfterGameOver) {
    StartMatch();
    Freeze();
    for (LudoColor c : {LudoColor::Blue, LudoColor::Yellow, LudoColor::Green}) {
        AllHome(c);
        gm->PlayerCompletedGame(Seat(c));
    }
    ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    driver->Tap(driver->Find("HUD/PauseButton"));
    driver->Frame();
    EXPECT_EQ(PopPause::Instance(), nullptr);
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_EQ(Front(), nullptr);
    Step(LudoGameManager::messageDelay + 0.1);
    EXPECT_TRUE(gm->gameResultScreen->IsOpen());
    driver->PressBack();
    Step(0.2);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
}

TEST_F(HudTest, CelebrationBurstsAndTheirEnd) {
    StartMatch();
    Freeze();
    HUDGameCtr* hud = HUDGameCtr::Instance();
    eng::Node* holder = hud->uiFX->GetNode();
    hud->ShowUIFX({0, 0}, true, 7);
    EXPECT_TRUE(holder->ActiveSelf());
    Step(hud->BurstSeconds() * 6 + 0.05);
    EXPECT_EQ(hud->burstsShown, 7);
    EXPECT_TRUE(holder->ActiveSelf());
    Step(hud->BurstSeconds());
    EXPECT_FALSE(holder->ActiveSelf());
    hud->ShowCelebrationFX();
    Step(HUDGameCtr::celebrationGap * 9 + 0.05);
    EXPECT_EQ(hud->celebrationBursts, HUDGameCtr::celebrationCount);
}

TEST_F(HudTest, MidScreenMessageIsAWarningToastWithoutRepeats) {
    StartMatch();
    Step(LudoGameManager::messageDelay + 0.1);  // the first hint is on screen
    CtrGame* ctr = CtrGame::Instance();
    ToastMessageCtr* toast = ctr->midScreenToast;
    ASSERT_TRUE(ctr->ToastShowing());
    ctr->ShowMidScreenToast("Hello");
    ctr->ShowMidScreenToast("Hello");  // the same text already waiting is dropped
    ASSERT_EQ(toast->messageList.size(), 2u);
    EXPECT_EQ(toast->messageList[1].mType, ToastMessageCtr::MessageType::Warning);
    driver->StepUntil([toast] { return toast->OnScreen() && toast->OnScreen()->message == "Hello"; }, 5);
    ASSERT_NE(toast->OnScreen(), nullptr);
    EXPECT_EQ(driver->LabelText(toast->messageText.Get()->GetNode()), "Hello");
    EXPECT_TRUE(toast->messageText->Colour() == toast->textColorWarn);
    EXPECT_TRUE(toast->GetNode()->ActiveInHierarchy());
    Step(toast->durationDisplay + 2 * toast->durationTransition + 0.1);
    EXPECT_FALSE(ctr->ToastShowing());
    EXPECT_TRUE(toast->messageList.empty());
}

// --- pictures for review (written when LUDO_SHOT_DIR names a folder)

class HudShots : public HudTest {
protected:
    void Shot(const std::string& name) { EXPECT_TRUE(eng::ReviewShots::Write(*driver, name + ".png")) << name; }
};

TEST_F(HudShots, StartMidMatchAndGameOver) {
    MatchSetup s;
    s.mainColor = LudoColor::Green;
    StartMatch(s);
    Step(1.7);  // the first hint is up
    Shot("1-start");

    // Mid-match: tokens out, a shared start cell of the player, captures made.
    Freeze();
    Tok(LudoColor::Green, 0)->JumpToStartCell();
    Tok(LudoColor::Green, 1)->JumpToStartCell();
    Tok(LudoColor::Green, 2)->targCellID = "10x6";
    Tok(LudoColor::Green, 2)->JumpToTargetCell();
    Tok(LudoColor::Red, 0)->targCellID = "6x4";
    Tok(LudoColor::Red, 0)->JumpToTargetCell();
    Tok(LudoColor::Blue, 0)->targCellID = "8x2";
    Tok(LudoColor::Blue, 0)->JumpToTargetCell();
    Tok(LudoColor::Blue, 1)->targCellID = "8x2";
    Tok(LudoColor::Blue, 1)->JumpToTargetCell();
    Tok(LudoColor::Yellow, 0)->targCellID = "12x8";
    Tok(LudoColor::Yellow, 0)->JumpToTargetCell();
    Tok(LudoColor::Yellow, 1)->JumpToEndCell();
    Step(LudoToken::debugJumpDur + 0.05);
    Seat(LudoColor::Red)->playerUI->AddCapture(2);
    Seat(LudoColor::Green)->playerUI->AddCapture(1);
    Seat(LudoColor::Yellow)->playerUI->ShowUltimateCaptureIcon();
    // The player's turn next, with a six: the shared start cell offers its selector.
    driver->StepUntil([this] { return gm->tokensMoving == 0 && !CtrGame::Instance()->ToastShowing(); }, 10);
    // The running turn times out now and a fresh one starts for the player.
    gm->startPlayerIndex = 0;
    gm->turnTimeRemaining = 0;
    FeedDice({6});
    const int turns = gm->turnCount;
    driver->StepUntil([&] { return gm->turnCount > turns && gm->gameState == GameState::AWAITING_DICE_ROLL; }, 5);
    ASSERT_EQ(gm->GetCurPlayer()->color, LudoColor::Green);
    ASSERT_TRUE(driver->Tap(driver->Find("HUD/RollButton")));
    ASSERT_EQ(gm->gameState, GameState::DICE_ROLLING);
    Step(LudoGameManager::diceRollDuration + 0.3);
    ASSERT_EQ(gm->diceValue, 6);
    Shot("2-mid-shared-cell");

    Tok(LudoColor::Green, 2)->StartMovingAheadBy(4);
    Step(0.24);
    Shot("3-hop");

    ASSERT_TRUE(driver->Tap(driver->Find("HUD/PauseButton")));
    Step(0.4);
    Shot("4-pause");
    ASSERT_TRUE(driver->Tap(driver->Find("ResumeButton")));
    Step(0.4);

    Freeze();
    for (LudoColor c : {LudoColor::Green, LudoColor::Blue, LudoColor::Red}) {
        AllHome(c);
        gm->PlayerCompletedGame(Seat(c));
    }
    Step(1.9);
    Shot("5-game-over");
}

TEST_F(HudShots, ABoardItemOfItsOwn) {
    MatchSetup s;
    s.beforeLoad = [] { Profile().selectedLudoBoard = Collectable::Type::LdBd_NightHunter; };
    StartMatch(s);
    Freeze();
    Tok(LudoColor::Red, 0)->JumpToStartCell();
    Tok(LudoColor::Blue, 0)->targCellID = "6x2";
    Tok(LudoColor::Blue, 0)->JumpToTargetCell();
    Step(LudoGameManager::messageDelay + 3);  // past the first hint
    Shot("6-board-night-hunter");
}

}  // namespace
