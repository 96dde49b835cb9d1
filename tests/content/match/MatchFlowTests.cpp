// The match flow: seating, turns, the dice rules, extra rolls, the turn timer, ranks and the
// hand-over at game over.
#include "MatchTestUtil.h"

#include <array>
#include <set>

#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Label.h"
#include "match/CtrGame.h"
#include "match/PopGameResultCtr.h"
#include "match/PopPause.h"
#include "match/UICtr.h"
#include "ui/ToastMessageCtr.h"

namespace {

class FlowTest : public MatchTest {
protected:
    // Puts every token of a seat on its end cell (no movement, so nothing is reported).
    void AllHome(LudoColor c) {
        for (LudoToken* t : Seat(c)->tokens)
            for (LudoCell* cell : board->cellsList)
                if (cell->type == LudoCellType::End && cell->color == c) t->PlaceOnCell(cell);
    }
    static int Sound(const std::string& clip) { return LudoSoundManager::Instance()->PlayCount(clip); }
    // Rolls for the touch seat whose turn it is, through the roll (0.5 s).
    void TouchRoll() {
        ASSERT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
        gm->ScreenTouched();
        Step(LudoGameManager::diceRollDuration + 0.02);
    }
};

TEST_F(FlowTest, PlayerCountIsClamped) {
    struct Case { int asked, played; };
    for (const Case c : {Case{1, 2}, Case{5, 4}, Case{3, 3}}) {
        MatchSetup s;
        s.players = c.asked;
        StartMatch(s);
        EXPECT_EQ(LudoGameManager::playerCount, c.played);
    }
}

TEST_F(FlowTest, SeatingFollowsTheColourCycleFromTheMainColour) {
    struct Case { LudoColor main; LudoColor seq[4]; };
    const Case cases[] = {
        {LudoColor::Green, {LudoColor::Green, LudoColor::Red, LudoColor::Blue, LudoColor::Yellow}},
        {LudoColor::Yellow, {LudoColor::Yellow, LudoColor::Green, LudoColor::Red, LudoColor::Blue}},
        {LudoColor::Red, {LudoColor::Red, LudoColor::Blue, LudoColor::Yellow, LudoColor::Green}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.main));
        MatchSetup s;
        s.mainColor = c.main;
        s.players = 3;
        StartMatch(s);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(gm->playerSequence[i], c.seq[i]);
        EXPECT_EQ(gm->GetPlayerAt(0)->pControl, PlayerControl::Touch);
        EXPECT_EQ(gm->GetPlayerAt(0)->playerName, MatchProfileBridge::PlayerNameGet());
        EXPECT_EQ(gm->GetPlayerAt(0)->playerID, -1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(gm->GetPlayerAt(i)->curState, PlayerState::Playing);
        EXPECT_EQ(gm->GetPlayerAt(3)->curState, PlayerState::Inactive);
        EXPECT_TRUE(gm->GetPlayerAt(3)->tokens.empty());
        EXPECT_TRUE(CtrHome::isBotGame);
        // The main player's panel is the bottom-left one.
        EXPECT_EQ(gm->GetPlayerAt(0)->playerUI, UICtr::instance->playerUIBL);
    }
}

TEST_F(FlowTest, TwoPlayersSitAtFacingCornersAndAlternate) {
    MatchSetup s;
    s.players = 2;
    s.mainColor = LudoColor::Yellow;
    s.simulate = true;
    StartMatch(s);
    EXPECT_EQ(gm->GetPlayerAt(0)->color, LudoColor::Yellow);
    EXPECT_EQ(gm->GetPlayerAt(2)->color, LudoColor::Red);
    EXPECT_EQ(gm->GetPlayerAt(1)->curState, PlayerState::Inactive);
    EXPECT_EQ(gm->GetPlayerAt(3)->curState, PlayerState::Inactive);
    int lastTurn = gm->turnCount, lastSeat = gm->currentPlayerIndex, changes = 0;
    EXPECT_EQ(lastSeat, 0);  // the first turn is the main player's
    driver->StepUntil([&] {
        if (gm->turnCount != lastTurn) {
            if (gm->currentPlayerIndex != lastSeat) {
                EXPECT_EQ(gm->currentPlayerIndex, lastSeat == 0 ? 2 : 0);
                ++changes;
            }
            lastTurn = gm->turnCount;
            lastSeat = gm->currentPlayerIndex;
        }
        return changes >= 12;
    }, 600);
    EXPECT_GE(changes, 12);
}

TEST_F(FlowTest, InactiveParticipantLeavesTheSeatOut) {
    MatchSetup s;
    s.players = 4;
    s.participants = {{PlayerControl::AI, 0}, {PlayerControl::None, 1}, {PlayerControl::Touch, -1}};
    StartMatch(s);
    EXPECT_EQ(gm->GetPlayerAt(1)->curState, PlayerState::Playing);
    EXPECT_EQ(gm->GetPlayerAt(2)->curState, PlayerState::Inactive);  // control None
    EXPECT_EQ(gm->GetPlayerAt(3)->curState, PlayerState::Inactive);  // negative id
    EXPECT_EQ(gm->ActivatedSeatCount(), 2);
}

// Opening the match without its setup (every participant record None): bots from the bot list take
// the seats the player count asks for, so nobody plays alone.
TEST_F(FlowTest, BotsTakeTheSeatsOfAMatchWithoutParticipants) {
    struct Case { int players; bool simulate; std::vector<int> botSeats; };
    const Case cases[] = {
        {2, false, {2}},
        {4, false, {1, 2, 3}},
        {2, true, {0, 2}},  // the simulated main seat's record is empty too
    };
    const MatchParticipant none{PlayerControl::None, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + (c.simulate ? " simulated" : ""));
        MatchSetup s;
        s.players = c.players;
        s.simulate = c.simulate;
        s.mainRecord = none;
        s.participants = {none, none, none};
        StartMatch(s);
        EXPECT_TRUE(driver->LogContains("bots take the empty seats", eng::Log::Level::Warning));
        EXPECT_EQ(gm->ActivatedSeatCount(), c.players);
        EXPECT_TRUE(CtrHome::isBotGame);
        std::set<int> ids;
        for (int pos : c.botSeats) {
            LudoPlayer* p = gm->GetPlayerAt(pos);
            EXPECT_EQ(p->curState, PlayerState::Playing) << pos;
            EXPECT_EQ(p->pControl, PlayerControl::AI) << pos;
            EXPECT_EQ(p->playerName, MatchProfileBridge::BotName(p->playerID)) << pos;
            ids.insert(p->playerID);
        }
        EXPECT_EQ(ids.size(), c.botSeats.size());  // each bot plays once
        EXPECT_EQ(*ids.begin(), 0);
    }
}

// A seat left alone (its opponent gone) is finished by game over: it did not bring its tokens home,
// so it is not ranked as a winner and the profile records no win.
TEST_F(FlowTest, ASeatLeftAloneIsNotRankedFirst) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    Freeze();
    LudoPlayer* red = Seat(LudoColor::Red);
    FeedDice({6});
    TouchRoll();  // the player is choosing a token when the opponent goes
    ASSERT_TRUE(Tok(LudoColor::Red, 0)->HighlightShown());
    gm->SetPlayerState(Seat(LudoColor::Yellow), PlayerState::Quit);
    ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    for (LudoToken* t : red->tokens) EXPECT_FALSE(t->HighlightShown());  // nothing to choose any more
    ASSERT_EQ(gm->winners.size(), 1u);
    EXPECT_EQ(gm->winners[0], red);
    EXPECT_EQ(red->curState, PlayerState::Lost);
    EXPECT_EQ(driver->LabelText(red->playerUI->playerStateText->GetNode()), "Lost");
    const PlayerData& p = Profile();
    EXPECT_EQ(p.ludoResultsVsBot.pos0, 0);
    EXPECT_EQ(p.winBot, 0);
    EXPECT_EQ(p.ludoResultsVsBot.loss, 1);
    EXPECT_EQ(Sound("gameWin"), 0);
    Step(LudoGameManager::messageDelay + 0.1);
    EXPECT_EQ(driver->LabelText(driver->Find("PopGameResult/Window/Results/Rank1")->Find("Rank")), "LOST");
    EXPECT_EQ(driver->LabelText(driver->Find("PopGameResult/Window/Results/Rank1")->Find("Name")),
              MatchProfileBridge::PlayerNameGet() + " (Red) [YOU]");
}

TEST_F(FlowTest, FriendSeatsMakeAHumanGame) {
    MatchSetup s;
    s.players = 2;
    s.participants = {{PlayerControl::AI, 0}, {PlayerControl::Touch, 1}, {PlayerControl::AI, 2}};
    StartMatch(s);
    LudoPlayer* friendSeat = gm->GetPlayerAt(2);
    EXPECT_EQ(friendSeat->pControl, PlayerControl::Touch);
    EXPECT_EQ(friendSeat->playerName, "Dad");
    EXPECT_EQ(friendSeat->playerID, 1);
    EXPECT_FALSE(CtrHome::isBotGame);
    EXPECT_EQ(ChallengeCount(Challenge::Type::PLAY_COUNT), 1);
    EXPECT_EQ(ChallengeCount(Challenge::Type::PLAY_COUNT_LOCAL), 1);
    EXPECT_EQ(ChallengeCount(Challenge::Type::PLAY_COUNT_BOT), 0);
    const auto started = Events("LUDO_START_HUMAN");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].parameters.at("playerCount"), "2");
    EXPECT_TRUE(Events("LUDO_START_BOT").empty());
    const auto log = Events("LUDO_HUMAN_START");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].param1, "pCount:2");
    EXPECT_EQ(log[0].param2, "pClr:Red");
}

TEST_F(FlowTest, BotStrengthFollowsRecentWinsWithAFloor) {
    struct Case { std::array<bool, 5> seq; int expected; };
    const Case cases[] = {
        {{false, false, true, true, true}, 60},
        {{false, false, false, false, false}, 30},   // raised to the lowest strength
        {{true, true, true, true, true}, 100},
        {{true, false, false, false, true}, 40},
    };
    for (const auto& c : cases) {
        eng::TestDriverOptions o;
        driver.reset();
        MatchSetup s;
        // The profile is read when the match initialises: set it between the load and the build.
        o.memoryStore = true;
        driver = std::make_unique<eng::TestDriver>(o);
        content::RegisterMatchScene();
        flow::UseFixtureProfile();
        LudoGameManager::playerCount = 4;
        Profile().winSequence = c.seq;
        content::WriteFourSeatBotSetup();
        driver->LoadScene("3_PlayLudo");
        driver->Frame();
        gm = LudoGameManager::instance;
        EXPECT_EQ(gm->GetPlayerAt(1)->aiIntelligence, c.expected);
    }
}

TEST_F(FlowTest, FirstHintAfterOneAndAHalfSeconds) {
    StartMatch();
    const ToastMessageCtr* toast = CtrGame::Instance()->midScreenToast;
    Step(1.4);
    EXPECT_TRUE(toast->messageList.empty());
    Step(0.2);
    ASSERT_EQ(toast->messageList.size(), 1u);
    EXPECT_EQ(toast->messageList.front().message, "Tap screen to Roll Dice!\nGet a 6 on Dice to Start!");
}

// --- the dice

TEST_F(FlowTest, HelpingSecondDrawWhenNothingIsOnTheBoard) {
    StartMatch();
    Freeze();
    struct Case { std::vector<int> draws; int value; size_t asked; };
    const Case cases[] = {
        {{3, 7}, 6, 2},   // 7 counts as 6
        {{3, 6}, 6, 2},
        {{3, 4}, 4, 2},
        {{6}, 6, 1},      // a six needs no help
    };
    for (const auto& c : cases) {
        askedRanges->clear();
        FeedDice(c.draws);
        gm->diceRollTurn = 0;
        gm->gameState = GameState::DICE_ROLLING;
        EXPECT_EQ(gm->RollDiceStop(), c.value);
        ASSERT_EQ(askedRanges->size(), c.asked);
        EXPECT_EQ((*askedRanges)[0], std::make_pair(1, 6));
        if (c.asked > 1) {
            EXPECT_EQ((*askedRanges)[1], std::make_pair(1, 7));
        }
        Seat(LudoColor::Red)->OnTurnTimeUp();
    }
    // With a token on the board there is no second draw.
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("6x3"));
    askedRanges->clear();
    FeedDice({3});
    gm->diceRollTurn = 0;
    gm->gameState = GameState::DICE_ROLLING;
    EXPECT_EQ(gm->RollDiceStop(), 3);
    EXPECT_EQ(askedRanges->size(), 1u);
}

TEST_F(FlowTest, SecondDrawMakesSixesLikelier) {
    StartMatch();
    Freeze();
    int sixes = 0;
    const int n = 7000;
    for (int i = 0; i < n; ++i) {
        gm->diceRollTurn = 0;
        gm->gameState = GameState::DICE_ROLLING;
        sixes += gm->RollDiceStop() == 6;
        Seat(LudoColor::Red)->OnTurnTimeUp();
    }
    // 1/6 + 5/6 x 2/7 = 0.405
    EXPECT_NEAR(static_cast<double>(sixes) / n, 0.405, 0.03);
}

TEST_F(FlowTest, ThirdRollOfATurnIsNeverASix) {
    StartMatch();
    Freeze();
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("6x3"));
    askedRanges->clear();
    FeedDice({6, 6});
    gm->diceRollTurn = 2;
    gm->gameState = GameState::DICE_ROLLING;
    const int v = gm->RollDiceStop();
    EXPECT_LE(v, 5);
    EXPECT_EQ(askedRanges->back(), std::make_pair(1, 5));
    EXPECT_EQ(gm->diceRollTurn, 0);
    EXPECT_FALSE(gm->canRollDiceAgain);
    gm->diceDraw = nullptr;
    for (int i = 0; i < 500; ++i) {
        Seat(LudoColor::Red)->OnTurnTimeUp();
        gm->diceRollTurn = 2;
        gm->gameState = GameState::DICE_ROLLING;
        ASSERT_NE(gm->RollDiceStop(), 6);
    }
}

TEST_F(FlowTest, SixEarnsAnotherRollAndATouchSixCountsForTheChallenge) {
    StartMatch();
    FeedDice({6});
    TouchRoll();
    EXPECT_EQ(gm->diceValue, 6);
    EXPECT_TRUE(gm->canRollDiceAgain);
    EXPECT_EQ(gm->gameState, GameState::DICE_ROLLING);
    EXPECT_EQ(ChallengeCount(Challenge::Type::GET_DICE_6), 1);
    EXPECT_EQ(LudoSoundManager::Instance()->PlayCount("diceNumSix"), 1);
    // All four prison tokens are offered.
    EXPECT_EQ(Seat(LudoColor::Red)->Candidates().size(), 4u);
    Tok(LudoColor::Red, 2)->OnTouch();
    SettleTokens();
    Step(2 * eng::TestDriver::frameTime);
    EXPECT_EQ(gm->currentPlayerIndex, 0);     // the same seat again
    EXPECT_EQ(gm->diceRollTurn, 1);
    EXPECT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
    EXPECT_EQ(Tok(LudoColor::Red, 2)->currentCell->id, "6x1");
}

TEST_F(FlowTest, SixWithNoLegalMoveEndsTheTurnWithoutAnExtraRoll) {
    StartMatch();
    AllHome(LudoColor::Red);
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("7x4"));  // two from the end; the rest home
    Tok(LudoColor::Red, 0)->didReachDestination = false;
    FeedDice({6});
    TouchRoll();
    EXPECT_EQ(gm->diceValue, 6);
    EXPECT_FALSE(gm->canRollDiceAgain);
    // The turn passed at once to the next seat, as a fresh turn.
    EXPECT_EQ(gm->currentPlayerIndex, 1);
    EXPECT_EQ(gm->diceRollTurn, 0);
}

TEST_F(FlowTest, ExtraRollForATokenHomeButNotForTheLast) {
    StartMatch();
    // Red: one token two from the end, one on the track.
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("7x4"));
    Tok(LudoColor::Red, 1)->PlaceOnCell(Cell("6x3"));
    FeedDice({2});
    TouchRoll();
    Tok(LudoColor::Red, 0)->OnTouch();
    SettleTokens();
    EXPECT_TRUE(gm->canRollDiceAgain);
    EXPECT_EQ(LudoSoundManager::Instance()->PlayCount("tokenHome"), 1);
    Step(0.05);
    EXPECT_EQ(gm->currentPlayerIndex, 0);

    // The last token home: the seat finishes, no extra roll.
    for (int i = 1; i < 4; ++i) {
        Tok(LudoColor::Red, i)->PlaceOnCell(Cell(i == 1 ? "7x5" : "7x6"));
    }
    FeedDice({1});
    TouchRoll();
    ASSERT_EQ(Seat(LudoColor::Red)->Candidates().size(), 1u);
    Tok(LudoColor::Red, 1)->OnTouch();
    SettleTokens();
    EXPECT_FALSE(gm->canRollDiceAgain);
    EXPECT_EQ(Seat(LudoColor::Red)->curState, PlayerState::WinRank1);
    ASSERT_EQ(gm->winners.size(), 1u);
    Step(0.05);
    EXPECT_NE(gm->currentPlayerIndex, 0);
}

TEST_F(FlowTest, CaptureOnTheThirdRollStillEarnsAFourth) {
    StartMatch();
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("6x2"));
    Tok(LudoColor::Blue, 0)->PlaceOnCell(Cell("6x5"));
    gm->diceRollTurn = 2;  // two sixes rolled already
    FeedDice({3, 3});      // the first draw, then the third roll's own draw
    TouchRoll();
    EXPECT_EQ(gm->diceValue, 3);
    EXPECT_EQ(gm->diceRollTurn, 0);
    Tok(LudoColor::Red, 0)->OnTouch();
    SettleTokens();
    EXPECT_TRUE(gm->canRollDiceAgain);
    Step(0.05);
    EXPECT_EQ(gm->currentPlayerIndex, 0);
    EXPECT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
}

TEST_F(FlowTest, TimerSkipsTheTurnAndTheUnusedSixIsLost) {
    StartMatch();
    FeedDice({6});
    TouchRoll();
    EXPECT_TRUE(gm->canRollDiceAgain);
    EXPECT_TRUE(Tok(LudoColor::Red, 0)->HighlightShown());
    Step(gm->turnTimeLimit);
    EXPECT_FALSE(gm->canRollDiceAgain);
    EXPECT_NE(gm->currentPlayerIndex, 0);
    EXPECT_EQ(LudoSoundManager::Instance()->PlayCount("turnSkipped"), 1);
    for (LudoToken* t : Seat(LudoColor::Red)->tokens) EXPECT_FALSE(t->HighlightShown());
    // A late tap does nothing.
    Tok(LudoColor::Red, 0)->OnTokenSelected();
    EXPECT_FALSE(Tok(LudoColor::Red, 0)->IsMoving());
}

TEST_F(FlowTest, TimerSkipsATurnThatNeverRolled) {
    StartMatch();
    EXPECT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
    Step(gm->turnTimeLimit - 0.5);
    EXPECT_EQ(gm->currentPlayerIndex, 0);
    Step(0.6);
    EXPECT_NE(gm->currentPlayerIndex, 0);
}

// --- the touch seat's choice

// Candidates all on one cell with the profile's auto move on: the first one's highlight goes and it
// moves by itself 0.5 s after the dice stopped. With auto move off the choice waits for the player.
TEST_F(FlowTest, TouchAutoMoveOfCandidatesOnOneCell) {
    struct Case { const char* name; bool autoMove; int onStart; };
    const Case cases[] = {
        {"one candidate, auto move on", true, 1},
        {"two sharing the start cell, auto move on", true, 2},
        {"one candidate, auto move off", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSetup s;
        s.beforeLoad = [&c] { Profile().autoMoveSingleToken = c.autoMove; };
        StartMatch(s);
        for (int i = 0; i < c.onStart; ++i) Tok(LudoColor::Red, i)->PlaceOnCell(Cell("6x1"));
        LudoToken* first = Tok(LudoColor::Red, 0);
        FeedDice({3});  // the prison tokens cannot move: the candidates are the start cell's
        TouchRoll();
        ASSERT_EQ(Seat(LudoColor::Red)->Candidates().size(), static_cast<size_t>(c.onStart));
        if (c.onStart == 1) {
            EXPECT_EQ(first->HighlightShown(), !c.autoMove);
        }
        Step(LudoPlayer::autoMoveDelay - 0.15);
        EXPECT_FALSE(first->IsMoving());
        EXPECT_EQ(gm->gameState, GameState::DICE_ROLLING);
        Step(0.2);
        EXPECT_EQ(first->IsMoving(), c.autoMove);
        EXPECT_FALSE(Tok(LudoColor::Red, 1)->IsMoving());
        if (c.autoMove) {
            EXPECT_EQ(gm->gameState, GameState::AWAITING_TURN_START);
            EXPECT_FALSE(Cell("6x1")->isTouchSelectorShowing);  // every highlight withdrawn
            SettleTokens();
            EXPECT_EQ(first->currentCell, board->GetCellAhead(3, Cell("6x1"), LudoColor::Red));
        } else {
            EXPECT_TRUE(first->HighlightShown());
        }
    }
}

// --- debug

TEST_F(FlowTest, GameCloseToEndPutsEverySeatNextToHome) {
    StartMatch();
    Freeze();
    gm->GetGameCloseToEnd();
    Step(LudoToken::debugJumpDur + 0.05);
    for (LudoColor c : kSeatColors) {
        SCOPED_TRACE(ToString(c));
        const auto& tokens = Seat(c)->tokens;
        ASSERT_EQ(tokens.size(), 4u);
        // The first token waits on the first cell of its home column, five steps from home.
        LudoCell* column = tokens[0]->currentCell;
        EXPECT_EQ(column->color, c);
        EXPECT_EQ(column->type, LudoCellType::Normal);
        ASSERT_NE(board->GetCellAhead(5, column, c), nullptr);
        EXPECT_EQ(board->GetCellAhead(5, column, c)->type, LudoCellType::End);
        for (size_t i = 1; i < tokens.size(); ++i) {
            EXPECT_EQ(tokens[i]->currentCell->type, LudoCellType::End);
            EXPECT_TRUE(tokens[i]->didReachDestination);
        }
    }
}

// --- finishing

TEST_F(FlowTest, RanksByPlayerCount) {
    struct Case { int players; std::vector<PlayerState> ranks; };
    const Case cases[] = {
        {2, {PlayerState::WinRank1, PlayerState::Lost}},
        {3, {PlayerState::WinRank1, PlayerState::WinRank2, PlayerState::Lost}},
        {4, {PlayerState::WinRank1, PlayerState::WinRank2, PlayerState::WinRank3, PlayerState::Lost}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.players);
        MatchSetup s;
        s.players = c.players;
        StartMatch(s);
        Freeze();
        std::vector<LudoPlayer*> order;
        for (int pos : {2, 1, 0, 3})
            if (gm->GetPlayerAt(pos)->curState == PlayerState::Playing) order.push_back(gm->GetPlayerAt(pos));
        // Everyone but the last finishes by bringing all tokens home.
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            EXPECT_NE(gm->gameState, GameState::GAME_OVER);
            AllHome(order[i]->color);
            gm->PlayerCompletedGame(order[i]);
        }
        EXPECT_EQ(gm->gameState, GameState::GAME_OVER);  // one seat left: over at once
        ASSERT_EQ(gm->winners.size(), c.ranks.size());
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(gm->winners[i], order[i]);
            EXPECT_EQ(order[i]->curState, c.ranks[i]) << i;
        }
        // Game over is final.
        gm->SetGameState(GameState::AWAITING_TURN_START);
        EXPECT_EQ(gm->gameState, GameState::GAME_OVER);
        EXPECT_FALSE(gm->GetPlayerAt(0)->OnTurnAssigned());
    }
}

TEST_F(FlowTest, GameOverHandsTheResultsToTheProfile) {
    // Red (main) third of four; Blue a friend (id 1), Yellow a bot (id 2), Green a friend (id 3).
    MatchSetup s;
    s.players = 4;
    s.participants = {{PlayerControl::Touch, 1}, {PlayerControl::AI, 2}, {PlayerControl::Touch, 3}};
    StartMatch(s);
    Freeze();
    ASSERT_TRUE(CtrHome::isBotGame);
    LudoPlayer* red = Seat(LudoColor::Red);
    red->playerUI->AddCapture(2);
    Seat(LudoColor::Green)->playerUI->AddCapture(1);
    const int storesBefore = DataManager::Instance()->playerDataStoreCount;
    for (LudoColor c : {LudoColor::Yellow, LudoColor::Green, LudoColor::Red}) {
        AllHome(c);
        gm->PlayerCompletedGame(Seat(c));
    }
    ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    EXPECT_EQ(Seat(LudoColor::Blue)->curState, PlayerState::Lost);
    PlayerData& p = Profile();
    // The main player's third place and captures go to the bot-game tallies.
    const GameResultRecord& vsBot = p.ludoResultsVsBot;
    EXPECT_EQ(vsBot.pos2, 1);
    EXPECT_EQ(vsBot.pos0 + vsBot.pos1 + vsBot.loss, 0);
    EXPECT_EQ(vsBot.captures, 2);
    EXPECT_EQ(p.capturesInGame[2], 1);
    EXPECT_EQ(p.pos2, 0);  // the no-bot tally stays untouched in a bot game
    // Friends by id: Green (3) second with one capture, Blue (1) last. The bot (Yellow, id 2)
    // leaves the friend who has id 2 alone.
    ASSERT_NE(p.FriendGet(3), nullptr);
    EXPECT_EQ(p.FriendGet(3)->pos1, 1);
    EXPECT_EQ(p.FriendGet(3)->capturesInGame[1], 1);
    EXPECT_EQ(p.FriendGet(1)->loss, 1);
    const FriendData* two = p.FriendGet(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->pos0 + two->pos1 + two->pos2 + two->loss, 0);
    EXPECT_GT(DataManager::Instance()->playerDataStoreCount, storesBefore);
    EXPECT_EQ(gm->mainPlayerRank, 2);
    const auto ended = Events("LUDO_WITH_BOT_ENDED");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].parameters.at("playerRank"), "2");
    EXPECT_EQ(ended[0].parameters.at("playerCount"), "4");
    EXPECT_TRUE(ended[0].uploadNow);
    const auto log = Events("LUDO_BOT_END");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].param1, "pRank:2");
    // The result popup opens 1.5 s later, told the number of other seats.
    auto* result = gm->gameResultScreen;
    Step(1.4);
    EXPECT_FALSE(result->IsOpen());
    Step(0.2);
    EXPECT_TRUE(result->IsOpen());
    EXPECT_EQ(result->openedWith, 3);
    EXPECT_EQ(driver->LabelText(driver->Find("PopGameResult/Window/Results/Rank1")->Find("Rank")), "WINNER!");
    EXPECT_EQ(driver->LabelText(driver->Find("PopGameResult/Window/Results/Rank1")->Find("Name")), "TANACOR (Yellow)");
}

// Leaving once the player has finished ends the match as game over does: the bots still playing
// are ranked behind, the win is recorded and the result popup opens at once, without the question
// about losing progress.
TEST_F(FlowTest, LeavingAfterFinishingFirstRecordsTheWin) {
    StartMatch();
    Freeze();
    LudoPlayer* red = Seat(LudoColor::Red);
    AllHome(LudoColor::Red);
    gm->PlayerCompletedGame(red);
    ASSERT_EQ(red->curState, PlayerState::WinRank1);
    ASSERT_NE(gm->gameState, GameState::GAME_OVER);  // three bots play on
    ASSERT_TRUE(driver->Tap(driver->Find("HUD/PauseButton")));
    Step(0.4);
    ASSERT_NE(PopPause::Instance(), nullptr);
    ASSERT_TRUE(driver->Tap(PopPause::Instance()->GetNode()->Find("Window/HomeButton")));
    driver->Frame();
    EXPECT_EQ(gm->gameState, GameState::GAME_OVER);
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_EQ(PopPause::Instance(), nullptr);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "3_PlayLudo");
    ASSERT_EQ(gm->winners.size(), 4u);
    EXPECT_EQ(gm->winners.front(), red);
    EXPECT_EQ(gm->mainPlayerRank, 0);
    // The game-over rule: a seat finished by the end itself, with tokens still out, has lost.
    for (size_t i = 1; i < gm->winners.size(); ++i) EXPECT_EQ(gm->winners[i]->curState, PlayerState::Lost) << i;
    EXPECT_EQ(Profile().ludoResultsVsBot.pos0, 1);
    EXPECT_EQ(Events("LUDO_WITH_BOT_ENDED").size(), 1u);
    EXPECT_TRUE(gm->gameResultScreen->IsOpen());
}

TEST_F(FlowTest, ResultsOfTwoPlayerGames) {
    // The main player last of two: the loss goes to the bot tallies, or to the friend game's.
    struct Case { MatchParticipant opponent; bool botGame; };
    for (const Case& c : {Case{{PlayerControl::AI, 0}, true}, Case{{PlayerControl::Touch, 0}, false}}) {
        SCOPED_TRACE(c.botGame ? "bot" : "friend");
        MatchSetup s;
        s.players = 2;
        s.participants = {{PlayerControl::None, -1}, c.opponent, {PlayerControl::None, -1}};
        StartMatch(s);
        Freeze();
        AllHome(LudoColor::Yellow);
        gm->PlayerCompletedGame(Seat(LudoColor::Yellow));
        ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
        EXPECT_EQ(Seat(LudoColor::Red)->curState, PlayerState::Lost);
        EXPECT_EQ(gm->mainPlayerRank, 1);
        const PlayerData& p = Profile();
        EXPECT_EQ(p.lossBot, c.botGame ? 1 : 0);
        EXPECT_EQ(p.loss, c.botGame ? 0 : 1);
        EXPECT_EQ(p.ludoResultsVsBot.loss, c.botGame ? 1 : 0);
        EXPECT_EQ(p.ludoResultsVsFriend.loss, c.botGame ? 0 : 1);
        // The friend (id 0) won: its first place is counted; a bot's is not counted anywhere.
        EXPECT_EQ(Profile().FriendGet(0)->pos0, c.botGame ? 0 : 1);
        EXPECT_EQ(Events(c.botGame ? "LUDO_WITH_BOT_ENDED" : "LUDO_WITH_HUMAN_ENDED").size(), 1u);
    }
}

TEST_F(FlowTest, SeatStateRules) {
    StartMatch();
    Freeze();
    LudoPlayer* p = Seat(LudoColor::Green);
    ASSERT_NE(p->playerUI, nullptr);
    p->SetState(PlayerState::WinRank1);  // a token still out: dropped
    EXPECT_EQ(p->curState, PlayerState::Playing);
    p->SetState(PlayerState::Inactive);   // never
    EXPECT_EQ(p->curState, PlayerState::Playing);
    p->SetState(PlayerState::Kicked);     // always
    EXPECT_EQ(p->curState, PlayerState::Kicked);
    p->SetState(PlayerState::Playing);    // not once the seat has its panel
    EXPECT_EQ(p->curState, PlayerState::Kicked);
    AllHome(LudoColor::Green);
    p->SetState(PlayerState::WinRank2);
    EXPECT_EQ(p->curState, PlayerState::WinRank2);
    EXPECT_EQ(driver->LabelText(p->playerUI->playerStateText->GetNode()), "Runner Up");
}

}  // namespace
