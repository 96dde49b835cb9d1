// The daily challenges and where their progress comes from: each shipped challenge of a match
// event completes through a real match (start, touch six, capture, win), and only the events it
// should count; the advert, roulette and lootbox challenges complete through a finished rewarded
// advert, a roulette claim and an opened lootbox.
#include <set>

#include "MatchTestUtil.h"
#include "services/ADManager.h"

namespace {

using C = Challenge::Type;

const std::set<C> kMatchEvents = {C::PLAY_COUNT, C::PLAY_COUNT_BOT, C::PLAY_COUNT_LOCAL,
                                  C::PLAY_WIN_COUNT, C::TOKEN_KILLS, C::GET_DICE_6};
const std::set<C> kServiceEvents = {C::WATCH_AD, C::SPIN_WHEEL, C::OPEN_LOOTBOX};

class ChallengeSourceTest : public MatchTest {
protected:
    // Every shipped challenge of a match event one short of its target, before the match loads.
    static void OneShortOfEachTarget() { OneShortOf(kMatchEvents); }
    static void OneShortOf(const std::set<C>& events) {
        DataManager* dm = DataManager::Instance();
        const auto& list = dm->globalData.challengeDaily;
        auto& progress = dm->GetPlayerData()->challengeProgressDaily;
        for (size_t i = 0; i < list.size() && i < progress.size(); ++i)
            if (events.count(list[i].type)) progress[i] = ChallengeProgress{list[i].target - 1, false, false};
    }
    static bool Complete(C type) {
        DataManager* dm = DataManager::Instance();
        const auto& list = dm->globalData.challengeDaily;
        const auto& progress = dm->GetPlayerData()->challengeProgressDaily;
        bool any = false;
        for (size_t i = 0; i < list.size() && i < progress.size(); ++i)
            if (list[i].type == type) {
                any = true;
                if (!progress[i].isComplete) return false;
            }
        return any;
    }
    static std::set<C> ShippedMatchEvents() { return Shipped(kMatchEvents); }
    static std::set<C> Shipped(const std::set<C>& events) {
        std::set<C> out;
        for (const ChallengeDetail& c : DataManager::Instance()->globalData.challengeDaily)
            if (events.count(c.type)) out.insert(c.type);
        return out;
    }
    void AllHome(LudoColor c) {
        for (LudoToken* t : Seat(c)->tokens)
            for (LudoCell* cell : board->cellsList)
                if (cell->type == LudoCellType::End && cell->color == c) t->PlaceOnCell(cell);
    }
};

}  // namespace

TEST_F(ChallengeSourceTest, EveryShippedMatchChallengeCompletesThroughAMatch) {
    std::set<C> completed;
    // A two-seat bot game: the start, a six of the touch seat, a capture by the player's colour
    // and the win.
    MatchSetup bots;
    bots.players = 2;
    bots.beforeLoad = OneShortOfEachTarget;
    StartMatch(bots);
    for (C t : {C::PLAY_COUNT, C::PLAY_COUNT_BOT})
        if (Complete(t)) completed.insert(t);
    EXPECT_FALSE(Complete(C::PLAY_COUNT_LOCAL));
    FeedDice({6});
    ASSERT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
    gm->ScreenTouched();
    Step(LudoGameManager::diceRollDuration + 0.02);
    ASSERT_EQ(gm->diceValue, 6);
    if (Complete(C::GET_DICE_6)) completed.insert(C::GET_DICE_6);
    Freeze();
    gm->gameState = GameState::AWAITING_TURN_START;  // nobody is choosing while tokens are placed
    Tok(LudoColor::Yellow, 0)->PlaceOnCell(Cell("7x14"));
    Tok(LudoColor::Red, 0)->PlaceOnCell(Cell("7x14"));
    if (Complete(C::TOKEN_KILLS)) completed.insert(C::TOKEN_KILLS);
    EXPECT_FALSE(Complete(C::PLAY_WIN_COUNT));
    AllHome(LudoColor::Red);
    gm->PlayerCompletedGame(Seat(LudoColor::Red));
    ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    ASSERT_EQ(gm->mainPlayerRank, 0);
    if (Complete(C::PLAY_WIN_COUNT)) completed.insert(C::PLAY_WIN_COUNT);

    // A two-seat friends game: the local start.
    MatchSetup friends;
    friends.players = 2;
    friends.participants = {{PlayerControl::AI, 0}, {PlayerControl::Touch, 1}, {PlayerControl::AI, 2}};
    friends.beforeLoad = OneShortOfEachTarget;
    StartMatch(friends);
    ASSERT_FALSE(CtrHome::isBotGame);
    if (Complete(C::PLAY_COUNT_LOCAL)) completed.insert(C::PLAY_COUNT_LOCAL);
    EXPECT_FALSE(Complete(C::PLAY_COUNT_BOT));

    EXPECT_FALSE(ShippedMatchEvents().empty());
    EXPECT_EQ(completed, ShippedMatchEvents());
}

TEST_F(ChallengeSourceTest, AdvertRouletteAndLootboxChallengesCompleteThroughTheirSources) {
    using T = Collectable::Type;
    using Status = ADManager::AdPlayStatus;
    eng::TestDriverOptions o;
    o.memoryStore = true;
    driver = std::make_unique<eng::TestDriver>(o);
    flow::UseFixtureProfile();
    DataManager* dm = DataManager::Instance();
    ADManager* ads = ADManager::Instance();
    ASSERT_EQ(dm->GetRewardedAdProvider(), ads);
    PlayerData& p = Profile();
    OneShortOf(kServiceEvents);
    std::set<C> completed;

    // A rewarded advert counts only once it was watched to the end.
    for (Status end : {Status::Skipped, Status::Failed}) {
        ads->SetRewardedReady(true);
        dm->GetRewardFromAdFor(T::GOLD);
        ASSERT_TRUE(ads->EndPendingVideo(end)) << ADManager::StatusName(end);
        EXPECT_FALSE(Complete(C::WATCH_AD)) << ADManager::StatusName(end);
    }
    ads->SetRewardedReady(true);
    dm->GetRewardFromAdFor(T::GOLD);
    ASSERT_TRUE(ads->EndPendingVideo(Status::Finished));
    if (Complete(C::WATCH_AD)) completed.insert(C::WATCH_AD);

    // A roulette spin without a ticket pays and counts nothing; with one it does.
    p.CurrencyAdd(T::ROULETTE_TICKET, -p.GetCurrencyQty(T::ROULETTE_TICKET));
    EXPECT_EQ(dm->RouletteRewardClaim(), -1);
    EXPECT_FALSE(Complete(C::SPIN_WHEEL));
    p.CurrencyAdd(T::ROULETTE_TICKET, 1);
    EXPECT_EQ(dm->RouletteRewardClaim(), 0);
    if (Complete(C::SPIN_WHEEL)) completed.insert(C::SPIN_WHEEL);

    p.CurrencyAdd(T::LOOTBOX_MEDIUM, 1 - p.GetCurrencyQty(T::LOOTBOX_MEDIUM));
    EXPECT_EQ(dm->LootboxOpened(T::LOOTBOX_MEDIUM), 0);
    if (Complete(C::OPEN_LOOTBOX)) completed.insert(C::OPEN_LOOTBOX);

    EXPECT_FALSE(Shipped(kServiceEvents).empty());
    EXPECT_EQ(completed, Shipped(kServiceEvents));
}

TEST_F(ChallengeSourceTest, OnlyTheOwnersFirstPlaceCountsAsAWin) {
    struct Case { const char* name; int players; std::vector<LudoColor> finishOrder; int wins; };
    const Case cases[] = {
        {"first of two", 2, {LudoColor::Red}, 1},
        {"last of two", 2, {LudoColor::Yellow}, 0},
        {"second of four", 4, {LudoColor::Blue, LudoColor::Red, LudoColor::Yellow}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSetup s;
        s.players = c.players;
        StartMatch(s);
        Freeze();
        gm->gameState = GameState::AWAITING_TURN_START;
        for (LudoColor col : c.finishOrder) {
            AllHome(col);
            gm->PlayerCompletedGame(Seat(col));
        }
        ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
        EXPECT_EQ(ChallengeCount(C::PLAY_WIN_COUNT), c.wins);
        // Later steps (the result popup opening) report nothing more, and neither do the win's
        // rewards when the result screen grants them.
        Step(2.0);
        if (c.wins) DataManager::Instance()->OnGameWin(c.players - 1);
        EXPECT_EQ(ChallengeCount(C::PLAY_WIN_COUNT), c.wins);
    }
}

TEST_F(ChallengeSourceTest, ASimulatedMatchReportsNoWin) {
    MatchSetup s;
    s.players = 2;
    s.simulate = true;
    StartMatch(s);
    Freeze();
    gm->gameState = GameState::AWAITING_TURN_START;
    AllHome(LudoColor::Red);
    gm->PlayerCompletedGame(Seat(LudoColor::Red));
    ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    EXPECT_EQ(ChallengeCount(C::PLAY_WIN_COUNT), 0);
    EXPECT_EQ(ChallengeCount(C::PLAY_COUNT), 0);
}
