// The bonus game's count of matches at the match's game-over hand-over: every finished match (won
// or lost) counts one down before the result popup opens, never below 0; a match left before its
// end, and a simulated match, do not count.
#include "MatchTestUtil.h"

#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "match/PopGameResultCtr.h"

namespace {

class BonusCountdown : public MatchTest {
protected:
    void AllHome(LudoColor c) {
        for (LudoToken* t : Seat(c)->tokens)
            for (LudoCell* cell : board->cellsList)
                if (cell->type == LudoCellType::End && cell->color == c) t->PlaceOnCell(cell);
    }
    // Ends a two-seat match with the player (Red) first or last.
    void Finish(bool playerWins) {
        const LudoColor first = playerWins ? LudoColor::Red : LudoColor::Yellow;
        AllHome(first);
        gm->PlayerCompletedGame(Seat(first));
        ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    }
    static MatchSetup TwoSeats() {
        MatchSetup s;
        s.players = 2;
        s.participants = {{PlayerControl::AI, 0}};
        return s;
    }
};

}  // namespace

TEST_F(BonusCountdown, FinishedMatchesCountDownBeforeTheResultPopup) {
    const struct Case {
        bool playerWins;
        int32_t before, after;
    } cases[] = {{true, 3, 2}, {false, 2, 1}, {true, 1, 0}, {false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.playerWins ? "won" : "lost") << " with " << c.before << " to go");
        StartMatch(TwoSeats());
        Freeze();
        Profile().matchesToBonusGame = c.before;
        Finish(c.playerWins);
        EXPECT_EQ(Profile().matchesToBonusGame, c.after);
        EXPECT_FALSE(gm->gameResultScreen->IsOpen()) << "counted before the result popup asks";
        eng::Json::Value stored;
        ASSERT_TRUE(eng::Json::Parse(eng::Prefs::GetString(DataManager::kPrefKeyPlayerData), stored));
        EXPECT_EQ(stored.at("matchesToBonusGame").get<int32_t>(), c.after);
    }
}

TEST_F(BonusCountdown, AMatchLeftBeforeItsEndDoesNotCount) {
    StartMatch(TwoSeats());
    Freeze();
    Profile().matchesToBonusGame = 2;
    gm->QuitGame();
    driver->Frame();
    EXPECT_EQ(Profile().matchesToBonusGame, 2);
}

TEST_F(BonusCountdown, ASimulatedMatchDoesNotCount) {
    MatchSetup s = TwoSeats();
    s.simulate = true;
    StartMatch(s);
    Freeze();
    Profile().matchesToBonusGame = 2;
    Finish(true);
    EXPECT_EQ(Profile().matchesToBonusGame, 2);
}

// Leaving once the player has finished ends the match as game over does, so it counts.
TEST_F(BonusCountdown, LeavingAfterFinishingCounts) {
    MatchSetup s;
    s.players = 3;
    s.participants = {{PlayerControl::AI, 0}, {PlayerControl::AI, 1}};
    StartMatch(s);
    Freeze();
    Profile().matchesToBonusGame = 2;
    AllHome(LudoColor::Red);
    gm->PlayerCompletedGame(Seat(LudoColor::Red));
    ASSERT_NE(gm->gameState, GameState::GAME_OVER);  // two bots play on
    EXPECT_EQ(Profile().matchesToBonusGame, 2);
    gm->EndMatchOnLeave();
    ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    EXPECT_EQ(Profile().matchesToBonusGame, 1);
}
