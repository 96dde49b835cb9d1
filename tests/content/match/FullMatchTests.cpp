// Whole matches: bots against bots with fixed seeds, checking the board's invariants on every
// move, and a touch seat played through taps only.
#include <algorithm>
#include <map>
#include <set>

#include "MatchTestUtil.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "match/MatchSimulation.h"
#include "match/PopGameResultCtr.h"
#include "match/PopGameStartCtr.h"
#include "ui/UIManager.h"
#include "match/UICtr.h"

namespace {

class FullMatchTest : public MatchTest {
protected:
    std::vector<LudoToken*> tokens;      // every token of the match, fixed once play starts
    std::vector<LudoCell*> lastRest;     // per token: the cell it rested on when last seen
    std::vector<int> listed;             // per token: cells listing it (scratch)
    int moves = 0, captures = 0;

    // A bot-only (simulated) match hands nothing to the profile or the analytics.
    void ExpectProfileUntouched() {
        const PlayerData& p = Profile();
        for (const GameResultRecord* r : {&p.ludoResultsVsBot, &p.ludoResultsVsFriend})
            EXPECT_EQ(r->pos0 + r->pos1 + r->pos2 + r->loss + r->captures + r->ultimateCaptures, 0);
        EXPECT_EQ(p.winBot + p.lossBot + p.pos0 + p.loss, 0);
        EXPECT_TRUE(p.capturesInGame.empty());
        for (Challenge::Type t : {Challenge::Type::PLAY_COUNT, Challenge::Type::TOKEN_KILLS, Challenge::Type::GET_DICE_6})
            EXPECT_LE(ChallengeCount(t), 0);
        EXPECT_TRUE(Events("LUDO_START_BOT").empty());
        EXPECT_TRUE(Events("LUDO_WITH_BOT_ENDED").empty());
    }

    int IndexOf(const LudoToken* t) const {
        for (size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i] == t) return static_cast<int>(i);
        return -1;
    }

    // Each resting token is listed by exactly one cell (its own), moving ones by none, the moving
    // count matches, and every change of a token's resting cell is a legal forward move of 1 to 6
    // cells along its colour's path, leaving prison onto its start, or a capture sending it home.
    void CheckInvariants() {
        if (tokens.empty()) {
            for (LudoColor c : kSeatColors)
                for (LudoToken* t : Seat(c)->tokens) tokens.push_back(t);
            lastRest.assign(tokens.size(), nullptr);
        }
        listed.assign(tokens.size(), 0);
        for (LudoCell* c : board->cellsList)
            for (LudoToken* t : c->tokens) {
                const int i = IndexOf(t);
                ASSERT_GE(i, 0) << "a cell lists an unknown token";
                ++listed[static_cast<size_t>(i)];
                ASSERT_EQ(t->currentCell, c) << "token listed by a cell it does not name";
            }
        int movingCount = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            LudoToken* t = tokens[i];
            if (t->IsMoving()) {
                ++movingCount;
                ASSERT_EQ(listed[i], 0) << ToString(t->color) << t->id << " moving but listed";
                continue;
            }
            ASSERT_EQ(listed[i], 1) << ToString(t->color) << t->id << " rests in " << listed[i] << " cells";
            LudoCell* was = lastRest[i];
            LudoCell* now = t->currentCell;
            if (was && was != now) {
                ++moves;
                LudoCell* prison = t->player->GetPrisonCell(t->id);
                if (now == prison) {
                    ++captures;
                    ASSERT_NE(was->type, LudoCellType::Prison);
                    ASSERT_NE(was->type, LudoCellType::Start) << "captured on a start cell";
                    ASSERT_NE(was->type, LudoCellType::Safezone) << "captured on a safe cell";
                    ASSERT_FALSE(t->isOutOfPrison);
                } else if (was->type == LudoCellType::Prison) {
                    ASSERT_EQ(now, board->GetStartCell(t->color)) << "left prison elsewhere than its start";
                } else {
                    bool legal = false;
                    for (int d = 1; d <= 6 && !legal; ++d) legal = board->GetCellAhead(d, was, t->color) == now;
                    ASSERT_TRUE(legal) << ToString(t->color) << t->id << " jumped " << was->id << " -> " << now->id;
                }
            }
            lastRest[i] = now;
        }
        ASSERT_EQ(movingCount, gm->tokensMoving);
    }

    void CheckRanks(int seats) {
        ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
        ASSERT_EQ(static_cast<int>(gm->winners.size()), seats);
        std::set<LudoPlayer*> distinct(gm->winners.begin(), gm->winners.end());
        EXPECT_EQ(static_cast<int>(distinct.size()), seats);
        for (int i = 0; i < seats; ++i) {
            LudoPlayer* p = gm->winners[static_cast<size_t>(i)];
            if (i + 1 < seats) {
                EXPECT_EQ(p->curState, static_cast<PlayerState>(static_cast<int>(PlayerState::WinRank1) + i));
                EXPECT_TRUE(p->AllTokensHome());
            } else {
                EXPECT_EQ(p->curState, PlayerState::Lost);
                EXPECT_FALSE(p->AllTokensHome());
            }
        }
    }
};

// speed: frames of speed/60 s each (the match is exact at any step; larger steps keep the test fast).
struct BotCase { uint64_t seed; int seats; LudoColor main; float speed; };

class BotMatchTest : public FullMatchTest, public ::testing::WithParamInterface<BotCase> {};

TEST_P(BotMatchTest, PlaysToTheEndKeepingTheInvariants) {
    const BotCase c = GetParam();
    MatchSetup s;
    s.seed = c.seed;
    s.players = c.seats;
    s.mainColor = c.main;
    s.simulate = true;
    StartMatch(s);
    eng::Time::speed = c.speed;
    const double limit = 3600;  // game seconds
    double t = 0;
    while (gm->gameState != GameState::GAME_OVER && t < limit) {
        driver->Frame();
        t += eng::TestDriver::frameTime * c.speed;
        CheckInvariants();
        if (HasFatalFailure()) return;
    }
    CheckRanks(c.seats);
    EXPECT_GT(moves, 4 * c.seats * 10);
    EXPECT_GT(gm->turnCount, 50);
    // Bot-only: nothing reaches the profile.
    ExpectProfileUntouched();
    RecordProperty("turns", gm->turnCount);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotMatchTest,
                         ::testing::Values(BotCase{1, 4, LudoColor::Red, 1}, BotCase{2, 4, LudoColor::Green, 5},
                                           BotCase{3, 4, LudoColor::Yellow, 5}, BotCase{4, 3, LudoColor::Blue, 5},
                                           BotCase{5, 2, LudoColor::Red, 5}));

// The same seed plays the same match.
TEST_F(FullMatchTest, FixedSeedRepeats) {
    eng::TestDriverOptions o;
    o.memoryStore = true;
    driver = std::make_unique<eng::TestDriver>(o);
    content::RegisterMatchScene();
    const match::SimulatedMatch a = match::PlaySimulatedMatch(11, 4, LudoColor::Red, 7200, 0.1f);
    const match::SimulatedMatch b = match::PlaySimulatedMatch(11, 4, LudoColor::Red, 7200, 0.1f);
    ASSERT_TRUE(a.finished);
    EXPECT_EQ(a.ranking, b.ranking);
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_DOUBLE_EQ(a.gameSeconds, b.gameSeconds);
}

// A person plays Red against a bot through taps only: the roll button (or the panel's dice area),
// a highlighted token, or the selector of a shared cell.
TEST_F(FullMatchTest, TouchSeatPlaysAWholeMatchByTaps) {
    MatchSetup s;
    s.players = 2;
    s.seed = 7;
    StartMatch(s);
    LudoPlayer* red = Seat(LudoColor::Red);
    // Debug placements: two tokens share the start cell, two wait at home.
    Tok(LudoColor::Red, 0)->JumpToStartCell();
    Tok(LudoColor::Red, 1)->JumpToStartCell();
    Tok(LudoColor::Red, 2)->JumpToEndCell();
    Tok(LudoColor::Red, 3)->JumpToEndCell();
    Step(LudoToken::debugJumpDur + 0.05);
    ASSERT_TRUE(Tok(LudoColor::Red, 0)->isInSharedCell);

    int rollTaps = 0, tokenTaps = 0, selectorTaps = 0;
    for (int guard = 0; guard < 200000 && gm->gameState != GameState::GAME_OVER; ++guard) {
        CheckInvariants();
        if (HasFatalFailure()) return;
        if (gm->curPlayer != red) { driver->Frame(); continue; }
        if (gm->gameState == GameState::AWAITING_DICE_ROLL) {
            eng::Node* target = driver->Find("HUD/RollButton");
            ASSERT_TRUE(driver->Tap(target));
            ++rollTaps;
            continue;
        }
        const auto& cands = red->Candidates();
        LudoToken* pick = nullptr;
        for (LudoToken* t : cands)
            if (t->HighlightShown() || (t->currentCell && t->currentCell->isTouchSelectorShowing)) pick = t;
        if (gm->gameState != GameState::DICE_ROLLING || !pick) { driver->Frame(); continue; }
        if (pick->isInSharedCell) {
            eng::Node* sel = nullptr;
            for (int i = 0; i < 4; ++i)
                if (UICtr::instance->touchableCell[i] == pick->currentCell && UICtr::instance->cellTouchBtnList[i]->ActiveSelf())
                    sel = UICtr::instance->cellTouchBtnList[i];
            ASSERT_NE(sel, nullptr);
            const std::vector<LudoToken*> onCell = pick->currentCell->tokens;
            ASSERT_TRUE(driver->Tap(sel));
            ++selectorTaps;
            // Exactly one token moved, and it came from the selector's cell.
            int moved = 0;
            for (LudoToken* t : red->tokens)
                if (t->IsMoving()) {
                    ++moved;
                    EXPECT_NE(std::find(onCell.begin(), onCell.end(), t), onCell.end());
                }
            EXPECT_EQ(moved, 1);
        } else {
            ASSERT_TRUE(driver->Tap(pick->selectorImg));
            ++tokenTaps;
            // The tapped token is the one that moved.
            EXPECT_TRUE(pick->IsMoving());
            for (LudoToken* t : red->tokens) {
                if (t != pick) { EXPECT_FALSE(t->IsMoving()); }
            }
        }
        // The tap moved one of the seat's tokens and ended the choice.
        ASSERT_NE(gm->gameState, GameState::DICE_ROLLING);
    }
    CheckRanks(2);
    EXPECT_GE(selectorTaps, 1);
    EXPECT_GE(tokenTaps, 1);
    EXPECT_GE(rollTaps, 5);
    // The result popup leads home once its play button shows (0.8 s a seat).
    Step(LudoGameManager::messageDelay + 0.1);
    ASSERT_TRUE(gm->gameResultScreen->IsOpen());
    Step(static_cast<double>(gm->winners.size()) * PopGameResultCtr::secondsPerSeat + 0.1);
    ASSERT_TRUE(driver->Tap(driver->Find("PopGameResult/Window/PlayRow/OKButton")));
    driver->Frame();
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
    EXPECT_FALSE(CtrHome::canShowInterstitial);  // left after the match was over
}

// Every simulated seat, the main one included, plays its participant record.
TEST_F(FullMatchTest, SimulatedSeatsPlayTheirParticipantRecords) {
    MatchSetup s;
    s.simulate = true;
    s.mainRecord = {PlayerControl::AI, 2};
    s.participants = {{PlayerControl::AI, 1}, {PlayerControl::AI, 0}, {PlayerControl::AI, 2}};
    StartMatch(s);
    const int expected[4] = {2, 1, 0, 2};
    for (int pos = 0; pos < 4; ++pos) {
        LudoPlayer* p = gm->GetPlayerAt(pos);
        EXPECT_EQ(p->pControl, PlayerControl::AI) << pos;
        EXPECT_EQ(p->playerID, expected[pos]) << pos;
        EXPECT_EQ(p->playerName, MatchProfileBridge::BotName(expected[pos])) << pos;
    }
    // The simulation's own set-up writes one bot record per position, the main one included.
    match::PrepareSimulatedMatch(3, LudoColor::Red);
    const int bots = MatchProfileBridge::BotCount();
    for (int i = 0; i < 4; ++i) {
        const MatchParticipant rec = MatchProfileBridge::GetParticipant(i);
        EXPECT_EQ(rec.control, PlayerControl::AI) << i;
        EXPECT_EQ(rec.id, i % bots) << i;
    }
}

// The home's "Play vs Computer", four seats and PLAY start a four-seat match against bots 0 to 2.
TEST_F(FullMatchTest, TheHomeStartsAFourSeatBotMatchThroughTheSetup) {
    eng::TestDriverOptions o;
    o.memoryStore = true;
    driver = std::make_unique<eng::TestDriver>(o);
    content::RegisterMatchScene();
    content::RegisterHomeScene();
    flow::UseFixtureProfile();
    driver->LoadScene("2_Home");
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
    ASSERT_TRUE(driver->Tap("PlayVsComputer"));
    driver->Step(0.5);
    auto* setup = dynamic_cast<PopGameStartCtr*>(UIManager::Instance()->GetForegroundScreen());
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/Count4")));
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/PlayButton")));
    driver->StepUntil([] { return LudoGameManager::instance && LudoGameManager::instance->didGameInit; }, 5);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "3_PlayLudo");
    gm = LudoGameManager::instance;
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(LudoGameManager::playerCount, 4);
    EXPECT_EQ(gm->ActivatedSeatCount(), 4);
    EXPECT_TRUE(CtrHome::isBotGame);
    EXPECT_EQ(gm->GetPlayerAt(0)->pControl, PlayerControl::Touch);
    for (int pos = 1; pos < 4; ++pos) {
        const LudoParticipant& rec = Profile().participants[static_cast<size_t>(pos)];
        EXPECT_EQ(rec.control, PlayerControl::AI) << pos;
        EXPECT_EQ(rec.id, pos - 1) << pos;
        EXPECT_EQ(gm->GetPlayerAt(pos)->pControl, PlayerControl::AI) << pos;
        EXPECT_EQ(gm->GetPlayerAt(pos)->playerID, pos - 1) << pos;
    }
}

TEST(SimulationArgs, Parse) {
    struct Case { std::vector<std::string> args; bool ok; int seats, matches; uint64_t seed; };
    const Case cases[] = {
        {{"ludo"}, true, 4, 1, 1},
        {{"ludo", "--seats", "2", "--matches", "10", "--seed", "42"}, true, 2, 10, 42},
        {{"snl"}, true, 4, 1, 1},
        {{"chess"}, false, 0, 0, 0},
        {{}, false, 0, 0, 0},
        {{"ludo", "--seats", "5"}, false, 0, 0, 0},
        {{"ludo", "--matches"}, false, 0, 0, 0},
        {{"ludo", "--seed", "x1"}, false, 0, 0, 0},
        {{"ludo", "--fast"}, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        match::SimulationOptions o;
        std::string err;
        EXPECT_EQ(match::ParseSimulationArgs(c.args, o, &err), c.ok) << err;
        if (!c.ok) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        EXPECT_EQ(o.seats, c.seats);
        EXPECT_EQ(o.matches, c.matches);
        EXPECT_EQ(o.seed, c.seed);
    }
}

TEST(Simulation, RunPrintsOneLinePerMatchAndASummary) {
    eng::Application::Reset();
    content::RegisterMatchScene();
    std::ostringstream out;
    match::SimulationOptions o;
    o.seats = 2;
    o.matches = 2;
    o.seed = 100;
    match::SimulationSummary sum;
    EXPECT_EQ(match::RunSimulation(o, out, &sum), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("match 1  seed 100  winner "), std::string::npos) << text;
    EXPECT_NE(text.find("match 2  seed 101  winner "), std::string::npos) << text;
    EXPECT_NE(text.find("wins per seat position:"), std::string::npos);
    EXPECT_NE(text.find("matches per second"), std::string::npos);
    ASSERT_EQ(sum.matches.size(), 2u);
    EXPECT_EQ(sum.winsByPosition[0] + sum.winsByPosition[2], 2);
    EXPECT_EQ(sum.winsByPosition[1] + sum.winsByPosition[3], 0);
    // Nothing was handed to the profile, and no match analytics went out.
    if (DataManager::Exists()) {
        const PlayerData* p = DataManager::Instance()->GetPlayerData();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->winBot + p->lossBot + p->ludoResultsVsBot.pos0 + p->ludoResultsVsBot.loss, 0);
        EXPECT_TRUE(AnalyticsCtr::Instance()->Find("LUDO_WITH_BOT_ENDED").empty());
    }
    eng::Application::Reset();
}

}  // namespace
