// The bot's choice: the evaluation table, ties going to the later candidate, the random pick and
// when a bot evaluates at all.
#include "MatchTestUtil.h"

namespace {

// Each row sets the flags by hand and checks the sum that Score leaves in priority, so no board is
// needed. Distance rows come in pairs on either side of a limit: a threatened token on a safe cell
// scores 0 at 30 and -3 at 31, then -3 at 45 and -6 at 46. Changing a limit by one breaks a row.
TEST(BotScore, EvaluationTable) {
    struct Case {
        const char* name;
        bool safe, risky, shelter, threat, prison, capture;
        // Cells walked from the colour's start; -1 stands for a token still in prison.
        int dist;
        int expected;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, false, false, 10, 0},
        {"leaves a safe cell", true, false, false, false, false, false, 10, -1},
        {"risky", false, true, false, false, false, false, 10, -1},
        {"risky from safe", true, true, false, false, false, false, 10, -3},
        {"risky into shelter", false, true, true, false, false, false, 10, 2},
        {"risky safe to shelter", true, true, true, false, false, false, 10, 2},
        {"threat on safe 30", true, false, false, true, false, false, 30, 0},
        {"threat on safe 31", true, false, false, true, false, false, 31, -3},
        {"threat on safe 45", true, false, false, true, false, false, 45, -3},
        {"threat on safe 46", true, false, false, true, false, false, 46, -6},
        {"threat risky 40", false, true, false, true, false, false, 40, 1},
        {"threat risky 41", false, true, false, true, false, false, 41, 6},
        {"threat 20", false, false, false, true, false, false, 20, 1},
        {"threat 21", false, false, false, true, false, false, 21, 2},
        {"threat 40", false, false, false, true, false, false, 40, 2},
        {"threat 41", false, false, false, true, false, false, 41, 3},
        {"prison", false, false, false, false, true, false, -1, 4},
        {"prison overrides risk", true, true, false, true, true, false, -1, 4},
        {"capture", false, true, false, true, false, true, 50, 5},
        {"capture from prison", false, false, false, false, true, true, -1, 5},
    };
    for (const auto& c : cases) {
        LudoAIMoveData d;
        d.isSafe = c.safe;
        d.movementRisky = c.risky;
        d.canTakeShelter = c.shelter;
        d.hasThreat = c.threat;
        d.canCapture = c.capture;
        d.distFromStart = c.dist;
        // Prison is an argument, not a field of the record. It outranks safety, risk and threat
        // with a fixed 4, and a capture outranks prison with 5.
        d.Score(c.prison);
        EXPECT_EQ(d.priority, c.expected) << c.name;
    }
}

// The expected index is r times n, rounded and then held to n - 1: 0.17 of 3 gives 0.51 and so 1,
// while 0.9 of 4 gives 3.6, rounds to 4 and becomes 3. The 0.25 of 2 row is the one that tells
// half-to-even from half-up.
TEST(BotScore, RandomPickRoundsHalvesToEven) {
    struct Case { float r; int n; int pick; };
    const Case cases[] = {
        {0.f, 2, 0}, {0.25f, 2, 0},   // 0.5 rounds to 0
        {0.26f, 2, 1}, {0.75f, 2, 1}, // 1.5 rounds to 2, which becomes the last
        {1.f, 2, 1}, {0.5f, 3, 2}, {0.16f, 3, 0}, {0.17f, 3, 1}, {0.9f, 4, 3}, {0.3f, 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LudoPlayer::RandomPick(c.r, c.n), c.pick) << c.r << " of " << c.n;
}

class BotTest : public MatchTest {
protected:
    LudoPlayer* blue = nullptr;
    void SetUp() override {
        StartMatch();
        Freeze();
        // With no seat in the middle of a choice, the tests can place tokens and call the
        // evaluation directly.
        gm->gameState = GameState::AWAITING_TURN_START;
        blue = Seat(LudoColor::Blue);
    }
    // The records come back in the order of cands, and pick receives an index into that same list,
    // not a token id.
    std::vector<LudoAIMoveData> Evaluate(std::vector<LudoToken*> cands, int dice, int* pick) {
        std::vector<LudoAIMoveData> recs;
        *pick = blue->ChooseByEvaluation(cands, dice, &recs);
        return recs;
    }
};

// A roll of 2 takes 2x8 to Red on 4x8 and 6x9 to Green on 6x11. Red also stands two cells behind
// the second token, yet that threat adds nothing to the capture's 5, so the tie is real.
TEST_F(BotTest, TwoCapturesTheLaterIsChosen) {
    Tok(LudoColor::Blue, 0)->PlaceOnCell(Cell("2x8"));
    Tok(LudoColor::Blue, 1)->PlaceOnCell(Cell("6x9"));
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("4x8"));
    Tok(LudoColor::Green, 0)->PlaceOnCell(Cell("6x11"));
    int pick = -1;
    const auto recs = Evaluate({Tok(LudoColor::Blue, 0), Tok(LudoColor::Blue, 1)}, 2, &pick);
    EXPECT_TRUE(recs[0].canCapture);
    EXPECT_TRUE(recs[1].canCapture);
    EXPECT_EQ(recs[0].priority, 5);
    EXPECT_EQ(recs[1].priority, 5);
    EXPECT_EQ(pick, 1);
}

TEST_F(BotTest, LeavingPrisonBeatsAThreatenedTokenButNotASixScorer) {
    // Threatened (Red 3 behind), 6 cells along, not risky: 1; the prison token scores 4.
    Tok(LudoColor::Blue, 1)->PlaceOnCell(Cell("6x10"));
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("4x8"));
    int pick = -1;
    auto recs = Evaluate({Tok(LudoColor::Blue, 0), Tok(LudoColor::Blue, 1)}, 6, &pick);
    EXPECT_EQ(recs[0].priority, 4);
    EXPECT_EQ(recs[0].distFromStart, -1);
    EXPECT_TRUE(recs[1].hasThreat);
    EXPECT_FALSE(recs[1].movementRisky);
    EXPECT_EQ(recs[1].distFromStart, 6);
    EXPECT_EQ(recs[1].priority, 1);
    EXPECT_EQ(pick, 0);

    // 41 cells along on a plain cell, threatened from behind, moving next to an opponent: 6.
    Tok(LudoColor::Red, 0)->PlaceOnCell(board->GetPrisonCells(LudoColor::Red)[0]);
    Tok(LudoColor::Blue, 1)->PlaceOnCell(Cell("6x3"));
    Tok(LudoColor::Green, 0)->PlaceOnCell(Cell("6x0"));
    Tok(LudoColor::Yellow, 0)->PlaceOnCell(Cell("6x5"));
    // Green on 6x0 is three cells behind 6x3, which makes the threat. The roll of 6 ends on 2x6,
    // four cells past Yellow on 6x5, which makes the move risky. Shelter is available too, but the
    // score stays the 6 that the table gives a threatened, risky token at 41 without it.
    recs = Evaluate({Tok(LudoColor::Blue, 0), Tok(LudoColor::Blue, 1)}, 6, &pick);
    EXPECT_EQ(recs[1].distFromStart, 41);
    EXPECT_TRUE(recs[1].hasThreat);
    EXPECT_TRUE(recs[1].movementRisky);
    EXPECT_TRUE(recs[1].canTakeShelter);  // 2x6 is a star
    EXPECT_EQ(recs[1].priority, 6);
    EXPECT_EQ(pick, 1);
}

// The three cells fall into the three distance bands of the table: 8 is within 30, 39 lies between
// 31 and 45, and 47 is past 45.
TEST_F(BotTest, ThreatenedOnASafeCellScoresByDistance) {
    struct Case { const char* cell; int dist; int expected; };
    const Case cases[] = {
        {"6x12", 8, 0},    // Blue's own star
        {"6x1", 39, -3},   // Red's start
        {"2x6", 47, -6},   // Red's star
    };
    for (const auto& c : cases) {
        LudoCell* at = Cell(c.cell);
        Tok(LudoColor::Blue, 1)->PlaceOnCell(at);
        // Two cells back is within one roll, so Green threatens the token wherever it stands.
        LudoCell* behind = at->previousCell->previousCell;
        Tok(LudoColor::Green, 0)->PlaceOnCell(behind);
        int pick = -1;
        const auto recs = Evaluate({Tok(LudoColor::Blue, 1)}, 1, &pick);
        EXPECT_EQ(recs[0].distFromStart, c.dist) << c.cell;
        EXPECT_TRUE(recs[0].isSafe) << c.cell;
        EXPECT_TRUE(recs[0].hasThreat) << c.cell;
        EXPECT_EQ(recs[0].priority, c.expected) << c.cell;
        Tok(LudoColor::Green, 0)->PlaceOnCell(board->GetPrisonCells(LudoColor::Green)[0]);
    }
}

// Neither token is safe, threatened or able to capture, so both score 0 and only the order of the
// list decides.
TEST_F(BotTest, EqualScoresGoToTheLaterCandidate) {
    Tok(LudoColor::Blue, 0)->PlaceOnCell(Cell("3x8"));
    Tok(LudoColor::Blue, 1)->PlaceOnCell(Cell("6x13"));
    int pick = -1;
    const auto recs = Evaluate({Tok(LudoColor::Blue, 0), Tok(LudoColor::Blue, 1)}, 2, &pick);
    EXPECT_EQ(recs[0].priority, 0);
    EXPECT_EQ(recs[1].priority, 0);
    EXPECT_EQ(pick, 1);
}

// With strength 100 a bot always evaluates two candidates on different cells (and so always leaves
// prison here); with the lowest strength it sometimes picks at random instead.
TEST_F(BotTest, StrengthDecidesHowOftenTheBotEvaluates) {
    LudoPlayer* yellow = Seat(LudoColor::Yellow);
    // Plays one bot decision and tells whether token 0 left prison. Only tokens 0 and 1 can use
    // the 6, and evaluation prefers the prison token's 4 over the threatened token on 8x9.
    auto trial = [&](int strength, uint64_t seed) {
        // Earlier trials leave tokens elsewhere, so all four go back to prison before the layout
        // is built.
        for (int i = 0; i < 4; ++i) Tok(LudoColor::Yellow, i)->PlaceOnCell(yellow->prisonCells[static_cast<size_t>(i)]);
        Tok(LudoColor::Yellow, 1)->PlaceOnCell(Cell("8x9"));
        Tok(LudoColor::Yellow, 2)->PlaceOnCell(Cell("7x9"));  // home column: overshoots with a 6
        Tok(LudoColor::Yellow, 3)->PlaceOnCell(Cell("7x8"));  // home
        Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("8x11"));   // threatens 8x9
        yellow->aiIntelligence = strength;
        Freeze();
        // Index and player must name the same seat; Yellow sits at position 2. Together with the
        // dice value and state below, this stands in for a roll that has just stopped.
        gm->currentPlayerIndex = 2;
        gm->curPlayer = yellow;
        gm->diceValue = 6;
        gm->gameState = GameState::DICE_ROLLING;
        // Seeded just before the decision, so a trial depends on its seed and strength rather than
        // on earlier draws.
        eng::Random::Seed(seed);
        EXPECT_TRUE(yellow->TakeTurnOnDiceStop(6));
        EXPECT_EQ(yellow->Candidates().size(), 2u);
        driver->StepUntil([&] { return gm->gameState != GameState::DICE_ROLLING; }, 1.5);
        // Read before the tokens settle, so a token still on its way out counts as well as one
        // that has arrived.
        const bool leftPrison = Tok(LudoColor::Yellow, 0)->IsMoving() || Tok(LudoColor::Yellow, 0)->isOutOfPrison;
        SettleTokens();
        return leftPrison;
    };
    for (uint64_t seed = 1; seed <= 12; ++seed) EXPECT_TRUE(trial(100, seed)) << seed;
    // Counts departures from prison, not evaluations, since a random pick can land on token 0 too.
    // The bounds are therefore wide: 6 to 34 of 40 shows that the choice varies, where constant
    // evaluation would give 40.
    int evaluatedLike = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) evaluatedLike += trial(30, seed);
    EXPECT_GT(evaluatedLike, 5);
    EXPECT_LT(evaluatedLike, 35);
}

}  // namespace
