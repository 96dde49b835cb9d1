// Tokens: placing, cell layouts, captures, moves with their timings, walking back, the move test.
#include <algorithm>
#include <cmath>

#include "MatchTestUtil.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "match/UICtr.h"

namespace {

// Puts tokens straight onto named cells with PlaceOnCell, or starts a move, then steps the match
// clock and reads back cell, layout, counters and UI state. PlaceOnCell applies the cell rules at
// once: it regroups the tokens, captures opponents and sends captured ones walking, so some checks
// need no frame while others must wait for SettleTokens. The small readers below turn a token's
// transform and text into values that can be compared directly.
class TokenTest : public MatchTest {
protected:
    void SetUp() override {
        StartMatch();
        Freeze();
        gm->gameState = GameState::AWAITING_TURN_START;  // no seat is choosing
    }
    // A token without a text object and one with an empty text both give "", so a check against ""
    // means only that no count is readable.
    std::string Label(LudoToken* t) const { return t->numberText ? t->numberText->Text() : std::string(); }
    float Scale(LudoToken* t) const { return t->rTrans->LocalScale().x; }
    bool Shown(LudoToken* t) const { return t->rTrans->ActiveSelf(); }
    // Slot offset of a token from its cell's centre, in quarters of the cell width.
    eng::Vec2 Slot(LudoToken* t) const {
        // The result is in whole quarter-widths. On a cell 40 wide, an offset of (-10, 10) gives
        // (-1, 1). Rounding absorbs float error, but also lets any offset from 5 to just under 15
        // count as 1.
        const eng::Vec2 d = t->rTrans->AnchoredPosition() - t->currentCell->TokenPosition();
        const float q = t->currentCell->Width() / 4;
        return {std::round(d.x / q), std::round(d.y / q)};
    }
};

TEST_F(TokenTest, SetUpWaitsInOwnPrisonCells) {
    for (LudoColor c : kSeatColors)
        for (int i = 0; i < 4; ++i) {
            LudoToken* t = Tok(c, i);
            EXPECT_EQ(t->id, i);
            // Token i belongs to prison cell i. The walk-back tests rely on this pairing when they
            // expect a captured token in the cell with its own index.
            EXPECT_EQ(t->currentCell, board->GetPrisonCells(c)[static_cast<size_t>(i)]);
            EXPECT_FALSE(t->isOutOfPrison);
            EXPECT_FALSE(t->IsMoveable());
            EXPECT_FALSE(t->HighlightShown());
        }
}

TEST_F(TokenTest, TwoRedAndOneGreenOnAStartCellShareWithoutCapture) {
    LudoCell* start = Cell("6x1");
    Tok(LudoColor::Red, 0)->PlaceOnCell(start);
    Tok(LudoColor::Red, 1)->PlaceOnCell(start);
    Tok(LudoColor::Green, 0)->PlaceOnCell(start);
    // Must stop the test on failure, since the loop below indexes tokens[0] to tokens[2].
    ASSERT_EQ(start->tokens.size(), 3u);
    // Slots go by position in the cell's token list, not by colour: the first two sit on one
    // diagonal and the third takes another corner.
    const eng::Vec2 slots[3] = {{-1, -1}, {1, 1}, {1, -1}};
    for (size_t i = 0; i < 3; ++i) {
        LudoToken* t = start->tokens[i];
        EXPECT_TRUE(Shown(t));
        EXPECT_FLOAT_EQ(Scale(t), 0.5f);
        EXPECT_TRUE(t->isInSharedCell);
        // Each token is drawn for itself here, so none carries a count.
        EXPECT_EQ(Label(t), "");
        EXPECT_EQ(Slot(t), slots[i]) << i;
    }
    EXPECT_EQ(gm->tokensMoving, 0);
    EXPECT_EQ(Seat(LudoColor::Red)->playerUI->captured, 0);
}

TEST_F(TokenTest, FiveTokensOnASafeCellAreGroupedByColour) {
    LudoCell* star = Cell("2x6");
    for (int i = 0; i < 3; ++i) Tok(LudoColor::Red, i)->PlaceOnCell(star);
    for (int i = 0; i < 2; ++i) Tok(LudoColor::Blue, i)->PlaceOnCell(star);
    int shown = 0;
    for (LudoToken* t : star->tokens) {
        EXPECT_TRUE(t->isInSharedCell);
        // A bool adds as 0 or 1, so this counts the visible tokens: one for each colour, 2 of the
        // 5.
        shown += Shown(t);
    }
    EXPECT_EQ(shown, 2);
    // Token 0 of each colour stands for its whole group: it stays visible and its label gives the
    // group size, 3 for Red and 2 for Blue.
    LudoToken* red = Tok(LudoColor::Red, 0);
    LudoToken* blue = Tok(LudoColor::Blue, 0);
    EXPECT_TRUE(Shown(red));
    EXPECT_EQ(Slot(red), eng::Vec2(-1, -1));
    EXPECT_EQ(Label(red), "3");
    EXPECT_TRUE(Shown(blue));
    EXPECT_EQ(Slot(blue), eng::Vec2(1, 1));
    EXPECT_EQ(Label(blue), "2");
    EXPECT_FLOAT_EQ(Scale(red), 0.5f);
    // One leaving: plain layout of the four left.
    Tok(LudoColor::Blue, 1)->PlaceOnCell(Cell("3x6"));
    // Three Red and one Blue remain. The tokens hidden by the grouping must come back and the old
    // counts must be cleared, or a stale "3" would stay on Red.
    for (LudoToken* t : star->tokens) {
        EXPECT_TRUE(Shown(t));
        EXPECT_EQ(Label(t), "");
    }
    // A lone token: full size, not shared.
    EXPECT_FLOAT_EQ(Scale(Tok(LudoColor::Blue, 1)), 1.f);
    EXPECT_FALSE(Tok(LudoColor::Blue, 1)->isInSharedCell);
}

TEST_F(TokenTest, LandingOnTwoOpponentsCapturesBothInOneReport) {
    LudoCell* cell = Cell("4x6");
    Tok(LudoColor::Yellow, 0)->PlaceOnCell(cell);
    Tok(LudoColor::Yellow, 1)->PlaceOnCell(cell);
    LudoPlayer* red = Seat(LudoColor::Red);
    ASSERT_NE(red->playerUI, nullptr);
    Tok(LudoColor::Red, 0)->PlaceOnCell(cell);
    EXPECT_EQ(red->playerUI->captured, 2);  // one report with count 2
    EXPECT_TRUE(gm->canRollDiceAgain);
    // Both victims count as moving as soon as Red lands, before any frame has run, and they have
    // already left the cell's list.
    EXPECT_EQ(gm->tokensMoving, 2);
    ASSERT_EQ(cell->tokens.size(), 1u);
    EXPECT_EQ(cell->tokens[0], Tok(LudoColor::Red, 0));
    // The prison cells can be checked only after the walk back has ended.
    SettleTokens();
    EXPECT_EQ(Tok(LudoColor::Yellow, 0)->currentCell, board->GetPrisonCells(LudoColor::Yellow)[0]);
    EXPECT_EQ(Tok(LudoColor::Yellow, 1)->currentCell, board->GetPrisonCells(LudoColor::Yellow)[1]);
    EXPECT_FALSE(Tok(LudoColor::Yellow, 0)->isOutOfPrison);
}

TEST_F(TokenTest, NoCaptureOnStartOrSafeCells) {
    // 1x8 is Blue's start cell, so it protects Yellow from Red although it belongs to neither.
    for (const char* id : {"2x6", "1x8"}) {
        SCOPED_TRACE(id);
        LudoCell* cell = Cell(id);
        Tok(LudoColor::Yellow, 0)->PlaceOnCell(cell);
        Tok(LudoColor::Yellow, 1)->PlaceOnCell(cell);
        Tok(LudoColor::Red, 0)->PlaceOnCell(cell);
        EXPECT_EQ(cell->tokens.size(), 3u);
        EXPECT_EQ(gm->tokensMoving, 0);
        EXPECT_EQ(Seat(LudoColor::Red)->playerUI->captured, 0);
        // Puts Yellow back in prison for the next pass. Red stays where it is until its own
        // placement there, and its capture count must remain 0 across both passes.
        for (int i = 0; i < 2; ++i) Tok(LudoColor::Yellow, i)->PlaceOnCell(board->GetPrisonCells(LudoColor::Yellow)[static_cast<size_t>(i)]);
    }
}

TEST_F(TokenTest, UltimateCaptureOnTheCellBeforeTheVictimsHomeColumn) {
    // Yellow waits on 7x14, the last track cell before Yellow's column; Red lands there.
    Tok(LudoColor::Yellow, 0)->PlaceOnCell(Cell("7x14"));
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("7x14"));
    EXPECT_EQ(Profile().ultimateCaptureCount, 1);
    EXPECT_EQ(Profile().ludoResultsVsBot.ultimateCaptures, 1);
    EXPECT_EQ(UICtr::instance->ultimateCaptureFXPlays, 1);
    EXPECT_TRUE(Seat(LudoColor::Red)->playerUI->ultimateCaptureIcon->ActiveSelf());
    EXPECT_EQ(ChallengeCount(Challenge::Type::TOKEN_KILLS), 1);
    // Green capturing Blue on the same cell is an ordinary capture (7x14 leads into Yellow's column).
    Tok(LudoColor::Blue, 0)->PlaceOnCell(Cell("7x14"));
    EXPECT_EQ(Profile().ultimateCaptureCount, 1);
    EXPECT_EQ(UICtr::instance->ultimateCaptureFXPlays, 1);
}

TEST_F(TokenTest, MoveOfFourTakesFourHopsAndChecksCaptureOnlyAtTheEnd) {
    LudoToken* red = Tok(LudoColor::Red, 0);
    red->PlaceOnCell(Cell("6x2"));
    // The route is 6x3, 6x4, 6x5, 5x6, so Green stands on the second hop and Blue on the fourth.
    Tok(LudoColor::Green, 0)->PlaceOnCell(Cell("6x4"));  // passed over: not captured
    Tok(LudoColor::Blue, 0)->PlaceOnCell(Cell("5x6"));   // the landing cell
    MatchTimers* timers = MatchTimers::instance;
    const double t0 = timers->Now();
    double doneAt = -1;
    red->StartMovingAheadBy(4);
    EXPECT_TRUE(red->IsMoving());
    EXPECT_EQ(gm->tokensMoving, 1);
    // doneAt starts at -1 as "not finished yet" and takes the clock only once, at the first check
    // that finds the token at rest.
    driver->StepUntil([&] { if (!red->IsMoving() && doneAt < 0) doneAt = timers->Now(); return doneAt >= 0; }, 5);
    EXPECT_EQ(red->currentCell->id, "5x6");
    EXPECT_EQ(Tok(LudoColor::Green, 0)->currentCell->id, "6x4");
    // Done within the frame in which 4 x 0.16 s passed.
    EXPECT_GE(doneAt - t0, 4 * LudoToken::unitMoveDur - 1e-6);
    EXPECT_LT(doneAt - t0, 4 * LudoToken::unitMoveDur + eng::TestDriver::frameTime + 1e-6);
    // Only Blue counts; a capture made in passing on 6x4 would make this 2.
    EXPECT_EQ(Seat(LudoColor::Red)->playerUI->captured, 1);
}

// The hop chain covers exactly n steps of 0.16 s whatever the frame length.
TEST_F(TokenTest, MoveTimingDoesNotDependOnFrameLength) {
    LudoToken* red = Tok(LudoColor::Red, 0);
    red->PlaceOnCell(Cell("6x1"));
    eng::Time::speed = 30;  // half-second frames
    red->StartMovingAheadBy(5);
    driver->Frame();  // 0.5 s: three hops done
    EXPECT_TRUE(red->IsMoving());
    // Three hops use 0.48 s, and the remaining 0.02 s must carry over into the fourth. If each hop
    // waited for a new frame, the token would be further back.
    EXPECT_EQ(red->movementCell->id, "6x5");  // the fourth hop's cell, in flight
    driver->Frame();  // 1.0 s: the fifth hop ended at 0.8 s
    EXPECT_FALSE(red->IsMoving());
    EXPECT_EQ(red->currentCell->id, "5x6");
}

TEST_F(TokenTest, CapturedTokenWalksBackCellByCellIntoItsOwnPrisonCell) {
    LudoToken* blue = Tok(LudoColor::Blue, 2);
    LudoCell* twenty = board->GetCellAhead(20, "1x8", LudoColor::Blue);
    blue->PlaceOnCell(twenty);
    // The expected duration below is built on this distance, so the test stops here if the start
    // cell is not exactly 20 behind.
    ASSERT_EQ(board->GetDistanceFromCellBehind(blue, LudoCellType::Start), 20);
    MatchTimers* timers = MatchTimers::instance;
    std::vector<std::string> path;
    const double t0 = timers->Now();
    Tok(LudoColor::Red, 0)->PlaceOnCell(twenty);
    double doneAt = -1;
    driver->StepUntil([&] {
        // Notes a cell only when it differs from the last one, since a step of 0.04 s spans
        // several frames. Between moves movementCell may be null, so it is tested first.
        if (blue->movementCell && (path.empty() || path.back() != blue->movementCell->id)) path.push_back(blue->movementCell->id);
        if (!blue->IsMoving() && doneAt < 0) doneAt = timers->Now();
        return doneAt >= 0;
    }, 5);
    EXPECT_EQ(blue->currentCell, Seat(LudoColor::Blue)->prisonCells[2]);
    // 20 cells back to the start cell, then the prison: 21 moves of 0.04 s.
    EXPECT_GE(doneAt - t0, 21 * LudoToken::stepBackDur - 1e-6);
    EXPECT_LT(doneAt - t0, 21 * LudoToken::stepBackDur + eng::TestDriver::frameTime + 1e-6);
    // The walk must pass through Blue's start cell rather than cut across to the prison.
    EXPECT_NE(std::find(path.begin(), path.end(), "1x8"), path.end());
    EXPECT_EQ(gm->tokensMoving, 0);
}

TEST_F(TokenTest, GoToPrisonWalksBackFromWhereverItStands) {
    // 0 is Green's start cell itself, with no track to walk back; 3 leaves three cells to cover
    // before the prison.
    for (int along : {0, 3}) {
        SCOPED_TRACE(along);
        LudoToken* green = Tok(LudoColor::Green, 1);
        green->PlaceOnCell(board->GetCellAhead(along, "13x6", LudoColor::Green));
        ASSERT_TRUE(green->isOutOfPrison);
        // Read anew in each pass, so the check below sees only the sound of this call: one for the
        // whole walk, not one per cell.
        const int backSounds = LudoSoundManager::Instance()->PlayCount("tokenMoveBack");
        green->GoToPrison();
        // The flag drops as the walk begins, not when the token arrives.
        EXPECT_FALSE(green->isOutOfPrison);
        EXPECT_TRUE(green->IsMoving());
        EXPECT_EQ(gm->tokensMoving, 1);
        EXPECT_EQ(LudoSoundManager::Instance()->PlayCount("tokenMoveBack"), backSounds + 1);
        SettleTokens(5);
        EXPECT_EQ(green->currentCell, Seat(LudoColor::Green)->prisonCells[1]);
        EXPECT_EQ(gm->tokensMoving, 0);
    }
}

TEST_F(TokenTest, MoveTestTable) {
    struct Case { const char* cell; int dice; bool may; };
    const Case cases[] = {
        {"Red_P0", 6, true}, {"Red_P0", 5, false}, {"Red_P0", 1, false},   // prison only on a six
        {"7x4", 2, true}, {"7x4", 3, false},                               // exact landing on the end
        {"7x5", 1, true}, {"7x5", 6, false},
        {"6x1", 6, true},
    };
    LudoToken* red = Tok(LudoColor::Red, 0);
    for (const auto& c : cases) {
        red->PlaceOnCell(Cell(c.cell));
        // Clears the arrival flag so that a refusal can come only from the cell and the dice of
        // this row.
        red->didReachDestination = false;
        EXPECT_EQ(red->SetTouchControls(true, c.dice), c.may) << c.cell << " dice " << c.dice;
        EXPECT_EQ(red->HighlightShown(), c.may) << c.cell;
        // Switching off after each row keeps a highlight from one case from satisfying the next.
        red->SetTouchControls(false, -1);
        EXPECT_FALSE(red->HighlightShown());
    }
    // Standing on the end cell sets the flag, and from then on even a 1 is refused.
    red->PlaceOnCell(Cell("7x6"));
    EXPECT_TRUE(red->didReachDestination);
    EXPECT_FALSE(red->SetTouchControls(true, 1));
    // Asked anyway, an overshooting move does nothing.
    red->PlaceOnCell(Cell("7x4"));
    red->StartMovingAheadBy(3);
    EXPECT_FALSE(red->IsMoving());
    EXPECT_EQ(red->currentCell->id, "7x4");
}

TEST_F(TokenTest, SharedTokenShowsTheCellSelectorInsteadOfItsHighlight) {
    LudoCell* start = Cell("6x1");
    Tok(LudoColor::Red, 0)->PlaceOnCell(start);
    Tok(LudoColor::Red, 1)->PlaceOnCell(start);
    EXPECT_TRUE(Tok(LudoColor::Red, 0)->SetTouchControls(true, 3));
    EXPECT_FALSE(Tok(LudoColor::Red, 0)->HighlightShown());
    EXPECT_TRUE(start->isTouchSelectorShowing);
    EXPECT_TRUE(UICtr::instance->cellTouchBtnList[0]->ActiveSelf());
    // The button and the cell share an index: button 0 is on screen for the cell stored in
    // touchableCell[0].
    EXPECT_EQ(UICtr::instance->touchableCell[0], start);
    Tok(LudoColor::Red, 0)->SetTouchControls(false, -1);
    EXPECT_FALSE(start->isTouchSelectorShowing);
    EXPECT_FALSE(UICtr::instance->cellTouchBtnList[0]->ActiveSelf());
    // Shown again later (the cell forgot it was showing).
    EXPECT_TRUE(Tok(LudoColor::Red, 1)->SetTouchControls(true, 3));
    EXPECT_TRUE(UICtr::instance->cellTouchBtnList[0]->ActiveSelf());
}

TEST_F(TokenTest, TouchOnATokenOfAnotherSeatDoesNothing) {
    // Red (the touch seat) has the turn; a tap reaching a Green token changes nothing.
    gm->gameState = GameState::DICE_ROLLING;
    // Index and player pointer are set together so that both name Red, with a six ready to be
    // played.
    gm->currentPlayerIndex = 0;
    gm->curPlayer = Seat(LudoColor::Red);
    gm->diceValue = 6;
    LudoToken* green = Tok(LudoColor::Green, 0);
    green->OnTouch();
    EXPECT_FALSE(green->IsMoving());
    EXPECT_EQ(gm->tokensMoving, 0);
    // Red's own token in prison leaves on the six, one cell onto its start.
    LudoToken* red = Tok(LudoColor::Red, 0);
    red->OnTouch();
    // The six only opens the prison: the token goes one cell, to 6x1, and not six.
    EXPECT_TRUE(red->IsMoving());
    EXPECT_EQ(gm->gameState, GameState::AWAITING_TURN_START);  // the turn ends as the move starts
    SettleTokens();
    EXPECT_EQ(red->currentCell->id, "6x1");
    EXPECT_TRUE(red->isOutOfPrison);
}

TEST_F(TokenTest, DebugPlacements) {
    LudoToken* red = Tok(LudoColor::Red, 3);
    red->JumpToStartCell();
    EXPECT_EQ(red->currentCell->id, "6x1");
    red->targCellID = "8x1";
    red->JumpToTargetCell();
    EXPECT_EQ(red->currentCell->id, "8x1");
    // An unknown id is logged and leaves the token where it was.
    red->targCellID = "zz";
    red->JumpToTargetCell();
    EXPECT_TRUE(driver->LogContains("Target Cell Not Found"));
    EXPECT_EQ(red->currentCell->id, "8x1");
    red->JumpToPrisonCell();  // the first empty prison cell of its colour
    EXPECT_EQ(red->currentCell->type, LudoCellType::Prison);
    EXPECT_EQ(red->currentCell->tokens.size(), 1u);
    red->JumpToEndingArea();
    // The jumps to the ending area and the end cell take debugJumpDur, unlike the placements
    // above, which are checked without a step. The extra 0.05 s lets the jump finish.
    Step(LudoToken::debugJumpDur + 0.05);
    EXPECT_EQ(red->currentCell->id, "7x1");
    red->JumpToEndCell();
    Step(LudoToken::debugJumpDur + 0.05);
    EXPECT_EQ(red->currentCell->id, "7x6");
    EXPECT_TRUE(red->didReachDestination);

    // The same placements asked through the token's debug switches, which it reads every frame.
    LudoToken* blue = Tok(LudoColor::Blue, 0);
    blue->targCellID = "2x6";
    // The pointer to member lets each row name the switch it sets, so one loop can drive all five.
    struct Case { bool LudoToken::*flag; std::string cell; };
    // Order matters for the prison row: Blue's token 0 has left cell 0 while its other three still
    // wait in theirs, so the first empty cell is cell 0.
    const Case cases[] = {
        {&LudoToken::goStart, "1x8"}, {&LudoToken::goTarget, "2x6"}, {&LudoToken::endArea, "1x7"},
        {&LudoToken::goEnd, "6x7"}, {&LudoToken::goPrison, Seat(LudoColor::Blue)->prisonCells[0]->id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        blue->*c.flag = true;
        Step(LudoToken::debugJumpDur + 0.05);
        // The token clears the switch itself, so one setting gives one jump and the next row
        // starts with no other request pending.
        EXPECT_FALSE(blue->*c.flag);
        EXPECT_EQ(blue->currentCell->id, c.cell);
    }
}

}  // namespace
