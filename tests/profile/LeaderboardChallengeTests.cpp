// The daily leaderboard (bots, stars, ranks) and the daily challenges (progress, the badge,
// claiming and the daily renewal on the controllable clock).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "profile/DataManager.h"
#include "profile/LeaderboardData.h"
#include "tests/profile/ProfileFixture.h"

using T = Collectable::Type;
using C = Challenge::Type;

namespace {

bool SortedByStars(const std::vector<LeaderboardEntry>& list) {
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i - 1].stars < list[i].stars) return false;
    return true;
}

// A launched game that counts the challenge badges it raises (from the start-up on); Configure
// puts a challenge list of our own in place of the shipped one for this run.
class Challenges : public ProfileFixture {
protected:
    int badges = 0;

    void BeforeDataService() override {
        badges = 0;
        DataManager::InstanceWithoutStartUp()->attentionScreen.Add("badge probe", [this](UIManagerTypes::Screen s) {
            if (s == UIManagerTypes::Screen::DAILY_CHALLENGES) ++badges;
        });
    }
    void Configure(std::vector<ChallengeDetail> list) {
        dm->globalData.challengeDaily = std::move(list);
        p->challengeProgressDaily.assign(dm->globalData.challengeDaily.size(), ChallengeProgress());
        badges = 0;
    }
    // Index of the first shipped challenge of a type.
    size_t Shipped(C type) const {
        const auto& list = dm->globalData.challengeDaily;
        const auto at = std::find_if(list.begin(), list.end(), [&](const ChallengeDetail& c) { return c.type == type; });
        EXPECT_NE(at, list.end()) << static_cast<int>(type);
        return static_cast<size_t>(at - list.begin());
    }
    void Relaunch(DateTime at) {
        dm->StorePlayerData(true);
        Launch(at);
    }
    const ChallengeProgress& Progress(size_t i) const { return p->challengeProgressDaily.at(i); }
};

// Sets the TZ rules for one test (a zone with daylight saving) and puts the old ones back.
struct TimeZone {
    std::string saved;
    bool had = false;
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            saved = old;
            had = true;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

}  // namespace

// ---------------------------------------------------------------- leaderboard

TEST_F(ProfileFixture, LeaderboardAfterStartUpHoldsFortyNineBotsAndThePlayer) {
    const auto& list = dm->dailyLeaderboard.Get();
    ASSERT_EQ(list.size(), 50u);
    EXPECT_TRUE(SortedByStars(list));
    std::set<std::string> ids, names;
    const auto& all = LeaderboardData::BotNameList();
    std::vector<size_t> nameIndex(49);
    for (const LeaderboardEntry& e : list) {
        if (e.playerID == p->idString) {
            EXPECT_EQ(e.stars, p->stars);
            EXPECT_EQ(e.playerName, p->PlayerNameGet());
            continue;
        }
        ids.insert(e.playerID);
        names.insert(e.playerName);
        EXPECT_GE(e.stars, 0);
        EXPECT_LE(e.stars, 49);
        const auto at = std::find(all.begin(), all.end(), e.playerName);
        ASSERT_NE(at, all.end()) << e.playerName;
        nameIndex.at(static_cast<size_t>(std::stoi(e.playerID))) = static_cast<size_t>(at - all.begin());
    }
    std::set<std::string> want;
    for (int i = 0; i < 49; ++i) want.insert(std::to_string(i));
    EXPECT_EQ(ids, want);
    EXPECT_EQ(names.size(), 49u);  // each name at most once
    // Names follow the list by id: the first among the first three, then one or two further on.
    EXPECT_LE(nameIndex[0], 2u);
    for (size_t i = 1; i < nameIndex.size(); ++i) {
        EXPECT_GE(nameIndex[i], nameIndex[i - 1] + 1) << i;
        EXPECT_LE(nameIndex[i], nameIndex[i - 1] + 2) << i;
    }
    // The player ranks among the bots with as many stars, after those with more.
    const auto count = [&](auto pred) { return static_cast<int32_t>(std::count_if(list.begin(), list.end(), pred)); };
    const int32_t rank = dm->dailyLeaderboard.GetRank(p->idString);
    EXPECT_GT(rank, count([&](const LeaderboardEntry& e) { return e.stars > p->stars; }));
    EXPECT_LE(rank, count([&](const LeaderboardEntry& e) { return e.stars >= p->stars; }));
}

TEST(Leaderboard, BotNamesAreOneHundredThirtyEightDistinctTwoWordNames) {
    const auto& names = LeaderboardData::BotNameList();
    ASSERT_EQ(names.size(), 138u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& n : names) {
        const size_t space = n.find(' ');
        ASSERT_NE(space, std::string::npos) << n;
        EXPECT_EQ(n.find(' ', space + 1), std::string::npos) << n;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(n[0]))) << n;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(n[space + 1]))) << n;
    }
}

TEST(Leaderboard, AutoFillOverTheWholeRangeOfScoresAndCounts) {
    eng::Random::Seed(7);
    struct Case { int32_t starMin, starMax, count; size_t entries; int32_t lowest, highest; };
    const Case cases[] = {
        {0, 50, 49, 49, 0, 49},
        {5, 5, 3, 3, 5, 5},        // an empty star range gives starMin
        {0, 10, 0, 0, 0, 0},       // no bots
        {0, 10, 300, 300, 0, 9},   // more bots than names: names start over, never read past the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        LeaderboardData board;
        board.AutoFill(c.starMin, c.starMax, c.count);
        ASSERT_EQ(board.playerEntries.size(), c.entries);
        EXPECT_TRUE(SortedByStars(board.playerEntries));
        for (const LeaderboardEntry& e : board.playerEntries) {
            EXPECT_GE(e.stars, c.lowest);
            EXPECT_LE(e.stars, c.highest);
            EXPECT_FALSE(e.playerName.empty());
        }
    }
    // Over a few fills the scores reach both ends of 0..49.
    std::set<int32_t> seen;
    for (int i = 0; i < 20; ++i) {
        LeaderboardData board;
        board.AutoFill(0, 50, 49);
        for (const LeaderboardEntry& e : board.playerEntries) seen.insert(e.stars);
    }
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 49);
}

TEST(Leaderboard, EntriesStarsAndRanks) {
    LeaderboardData board;
    board.AddLeaderboardEntry("a", "Ann", 5, false, false);
    board.AddLeaderboardEntry("b", "Ben", 9, false, true);
    EXPECT_EQ(board.Get().front().playerID, "b");
    // With the uniqueness check an existing entry comes back unchanged.
    LeaderboardEntry& again = board.AddLeaderboardEntry("a", "Other", 50, true, true);
    EXPECT_EQ(again.playerName, "Ann");
    EXPECT_EQ(again.stars, 5);
    EXPECT_EQ(board.Get().size(), 2u);
    EXPECT_EQ(board.GetRank("a"), 2);
    board.AddStars("a", 10);
    EXPECT_EQ(board.GetStars("a"), 15);
    EXPECT_EQ(board.GetRank("a"), 1);
    // Missing ids: rank after everyone, stars -1, stars for them ignored.
    EXPECT_EQ(board.GetRank("nobody"), 3);
    EXPECT_EQ(board.GetStars("nobody"), -1);
    EXPECT_EQ(board.GetPlayerEntry("nobody"), nullptr);
    board.AddStars("nobody", 4);
    EXPECT_EQ(board.Get().size(), 2u);
    EXPECT_EQ(LeaderboardData().GetRank("x"), 1);
}

TEST(Leaderboard, OrderHoldsAtTheEndsOfTheStarRange) {
    // Far-apart star counts order correctly (a difference of the two would overflow).
    const LeaderboardEntry high = LeaderboardEntry::Create("h", "High", INT_MAX);
    const LeaderboardEntry low = LeaderboardEntry::Create("l", "Low", INT_MIN);
    EXPECT_LT(high.CompareTo(low), 0);
    EXPECT_GT(low.CompareTo(high), 0);
    EXPECT_EQ(low.CompareTo(low), 0);
    LeaderboardData board;
    board.AddLeaderboardEntry("l", "Low", INT_MIN, false, false);
    board.AddLeaderboardEntry("h", "High", INT_MAX, false, false);
    board.AddLeaderboardEntry("m", "Mid", 0, false, true);
    EXPECT_EQ(board.GetRank("h"), 1);
    EXPECT_EQ(board.GetRank("m"), 2);
    EXPECT_EQ(board.GetRank("l"), 3);
}

TEST_F(ProfileFixture, WinStarsMoveThePlayerUpTheLeaderboard) {
    for (auto& e : dm->dailyLeaderboard.playerEntries)
        if (e.playerID != p->idString) e.stars = 2;
    dm->dailyLeaderboard.Sort();
    EXPECT_GT(dm->dailyLeaderboard.GetRank(p->idString), 49);
    dm->OnGameWin(3);
    EXPECT_EQ(dm->dailyLeaderboard.GetStars(p->idString), 3);
    EXPECT_EQ(dm->dailyLeaderboard.GetRank(p->idString), 1);
}

// ---------------------------------------------------------------- challenge progress

TEST(ChallengeText, EveryTypeHasItsDescription) {
    struct Case { C type; int32_t target; const char* text; };
    const Case cases[] = {
        {C::NONE, 1, ""},
        {C::GET_GOLD, 5, "COLLECT {0} GOLD"},
        {C::LOGIN_COUNT, 1, "LOG IN TO THE GAME ONCE"},
        {C::LOGIN_COUNT, 3, "LOGIN {0} TIMES"},
        {C::PLAY_COUNT, 1, "PLAY A GAME"},
        {C::PLAY_COUNT, 3, "PLAY LUDO GAME {0} TIMES"},
        {C::PLAY_WIN_COUNT, 2, "WIN LUDO GAME {0} TIMES"},
        {C::TIME_IN_APP, 2, "SPEND {0} IN GAME"},
        {C::TOKEN_KILLS, 5, "KILL {0} TOKENS IN GAME"},
        {C::PLAY_COUNT_BOT, 2, "PLAY AGAINST COMPUTER {0} TIMES"},
        {C::PLAY_COUNT_LOCAL, 1, "PLAY AGAINST FRIEND(S) LOCALLY {0} TIMES"},
        {C::WATCH_AD, 2, "WATCH A REWARDED AD {0} TIMES"},
        {C::BUILDING_ACTIVITY, 1, "CONSTRUCT {0} BUILDINGS"},
        {C::SPIN_WHEEL, 1, "SPIN ROULETTE {0} TIMES"},
        {C::OPEN_LOOTBOX, 1, "OPEN LOOTBOX {0} TIMES"},
        {C::GET_DICE_6, 10, "GET 6 on DICE {0} TIMES IN GAME"},
        {C::GET_LUCKY_BONUS, 3, "GET LUCKY BONUS {0} TIMES IN GAME"},
        {C::MAX, 1, ""},
    };
    for (const Case& c : cases) {
        ChallengeDetail d;
        d.type = c.type;
        d.target = c.target;
        EXPECT_EQ(d.GetDescription(), c.text) << static_cast<int>(c.type) << " target " << c.target;
    }
}

TEST_F(Challenges, ProgressAddsUpReplacesAndAdvancesEveryChallengeOfTheType) {
    Configure({{C::PLAY_COUNT, true, 3, {T::GOLD, 10}},
               {C::TOKEN_KILLS, false, 5, {T::GOLD, 20}},
               {C::PLAY_COUNT, true, 1, {T::GEMS, 1}}});
    // Two challenges of one type advance together; the one that reaches its target stops there.
    EXPECT_TRUE(dm->ChallengeDailyUpdate(C::PLAY_COUNT, 1));
    EXPECT_EQ(Progress(0).count, 1);
    EXPECT_EQ(Progress(2).count, 1);
    EXPECT_TRUE(Progress(2).isComplete);
    EXPECT_TRUE(dm->ChallengeDailyUpdate(C::PLAY_COUNT, 5));
    EXPECT_EQ(Progress(0).count, 3);  // capped at the target
    EXPECT_TRUE(Progress(0).isComplete);
    EXPECT_EQ(Progress(2).count, 1);  // a complete challenge keeps its count
    // Not cumulative: the last report replaces the progress; a count of 0 drops it to 0.
    EXPECT_FALSE(dm->ChallengeDailyUpdate(C::TOKEN_KILLS, 3));
    EXPECT_FALSE(dm->ChallengeDailyUpdate(C::TOKEN_KILLS, 2));
    EXPECT_EQ(Progress(1).count, 2);
    EXPECT_FALSE(dm->ChallengeDailyUpdate(C::TOKEN_KILLS, 0));
    EXPECT_EQ(Progress(1).count, 0);
    EXPECT_FALSE(Progress(1).isComplete);
}

TEST_F(Challenges, ACompletedChallengeRaisesTheBadgeWhileUnclaimed) {
    Configure({{C::WATCH_AD, true, 2, {T::GOLD, 10}}, {C::SPIN_WHEEL, true, 5, {T::GOLD, 10}}});
    EXPECT_FALSE(dm->ChallengeDailyUpdate(C::WATCH_AD, 1));
    EXPECT_EQ(badges, 0);
    EXPECT_TRUE(dm->ChallengeDailyUpdate(C::WATCH_AD, 1));
    EXPECT_EQ(badges, 1);
    // Reported again while unclaimed: count kept, the badge raised again.
    EXPECT_TRUE(dm->ChallengeDailyUpdate(C::WATCH_AD, 1));
    EXPECT_EQ(Progress(0).count, 2);
    EXPECT_EQ(badges, 2);
    // Claimed: nothing waits, a report raises nothing.
    ASSERT_TRUE(dm->ChallengeDailyClaimReward(0));
    EXPECT_FALSE(dm->ChallengeDailyRewardWaiting());
    EXPECT_FALSE(dm->ChallengeDailyUpdate(C::WATCH_AD, 1));
    EXPECT_FALSE(dm->ChallengeDailyUpdate(C::SPIN_WHEEL, 1));
    EXPECT_EQ(badges, 2);
}

TEST_F(Challenges, ALaunchRaisesTheBadgeForAnyRewardStillWaiting) {
    // The shipped login challenge completes with the first login and raises the badge.
    const size_t login = Shipped(C::LOGIN_COUNT);
    EXPECT_TRUE(Progress(login).isComplete);
    EXPECT_EQ(badges, 1);
    ASSERT_TRUE(dm->ChallengeDailyClaimReward(static_cast<int32_t>(login)));
    // Nothing waits: the next launch raises nothing.
    Relaunch(DateTime::FromParts(2026, 1, 5, 11, 0, 0));
    EXPECT_EQ(badges, 0);
    // A completed advert challenge, unclaimed, raises it on the next launch of the day.
    const size_t ad = Shipped(C::WATCH_AD);
    for (int32_t i = 0; i < dm->globalData.challengeDaily[ad].target; ++i) dm->ChallengeDailyUpdate(C::WATCH_AD, 1);
    Relaunch(DateTime::FromParts(2026, 1, 5, 12, 0, 0));
    EXPECT_TRUE(Progress(ad).isComplete);
    EXPECT_EQ(badges, 1);
    ASSERT_TRUE(dm->ChallengeDailyClaimReward(static_cast<int32_t>(ad)));
    Relaunch(DateTime::FromParts(2026, 1, 5, 13, 0, 0));
    EXPECT_EQ(badges, 0);
}

TEST_F(Challenges, AChallengeIsPaidOnce) {
    Configure({{C::OPEN_LOOTBOX, true, 1, {T::GOLD, 150}}, {C::WATCH_AD, true, 3, {T::GEMS, 2}}});
    std::vector<DataManager::RewardsGranted> shown;
    dm->rewardsGranted.Add("probe", [&](const DataManager::RewardsGranted& r) { shown.push_back(r); });
    const int32_t gold = p->gold;
    // Short of its target, out of range: refused, nothing paid.
    dm->ChallengeDailyUpdate(C::WATCH_AD, 2);
    EXPECT_FALSE(dm->ChallengeDailyClaimReward(1));
    EXPECT_FALSE(dm->ChallengeDailyClaimReward(2));
    EXPECT_FALSE(dm->ChallengeDailyClaimReward(-1));
    EXPECT_FALSE(Progress(1).isClaimed);

    dm->ChallengeDailyUpdate(C::OPEN_LOOTBOX, 1);
    const int stores = dm->playerDataStoreCount;
    EXPECT_TRUE(dm->ChallengeDailyClaimReward(0));
    EXPECT_EQ(p->gold, gold + 150);
    EXPECT_TRUE(Progress(0).isClaimed);
    EXPECT_GT(dm->playerDataStoreCount, stores);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].form, DataManager::RewardsGranted::Form::Single);
    EXPECT_EQ(shown[0].rewardUI, UIManagerTypes::RewardUIType::ToastPrefered);
    EXPECT_EQ(shown[0].headerText, "YOUR REWARDS");
    ASSERT_EQ(shown[0].rewards.size(), 1u);
    EXPECT_EQ(shown[0].rewards[0].Item, T::GOLD);
    EXPECT_EQ(shown[0].rewards[0].count, 150);
    // A second claim (a double tap) pays nothing.
    EXPECT_FALSE(dm->ChallengeDailyClaimReward(0));
    EXPECT_EQ(p->gold, gold + 150);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Challenges, AClaimStaysClaimedAfterARestart) {
    const size_t login = Shipped(C::LOGIN_COUNT);
    const CollectableQty reward = dm->globalData.challengeDaily[login].reward;
    const int32_t before = p->GetCurrencyQty(reward.Item);
    ASSERT_TRUE(dm->ChallengeDailyClaimReward(static_cast<int32_t>(login)));
    EXPECT_EQ(p->GetCurrencyQty(reward.Item), before + reward.count);
    Launch(DateTime::FromParts(2026, 1, 5, 15, 0, 0));
    EXPECT_TRUE(Progress(login).isClaimed);
    EXPECT_FALSE(dm->ChallengeDailyClaimReward(static_cast<int32_t>(login)));
    EXPECT_EQ(p->GetCurrencyQty(reward.Item), before + reward.count);
}

// ---------------------------------------------------------------- shipped challenges

TEST_F(Challenges, EveryShippedChallengeHasASourceAndCompletesThroughIt) {
    const std::vector<ChallengeDetail> shipped = dm->globalData.challengeDaily;
    ASSERT_FALSE(shipped.empty());
    // Reported by the match (start, wins, captures, touch sixes): completed through real matches
    // in the match tests (tests/content/match/ChallengeSourceTests.cpp).
    const std::set<C> fromTheMatch = {C::PLAY_COUNT, C::PLAY_COUNT_BOT, C::PLAY_COUNT_LOCAL, C::PLAY_WIN_COUNT,
                                      C::TOKEN_KILLS, C::GET_DICE_6};
    // Reported by the data service's own flows: the login at load completion, and the advert,
    // roulette and lootbox flows (each tests its own report).
    const std::set<C> fromTheService = {C::LOGIN_COUNT, C::WATCH_AD, C::SPIN_WHEEL, C::OPEN_LOOTBOX};
    for (const ChallengeDetail& c : shipped) {
        EXPECT_TRUE(fromTheMatch.count(c.type) + fromTheService.count(c.type) == 1) << static_cast<int>(c.type);
        EXPECT_GT(c.target, 0) << static_cast<int>(c.type);
        EXPECT_GT(c.reward.count, 0) << static_cast<int>(c.type);
        EXPECT_NE(c.reward.Item, T::NONE) << static_cast<int>(c.type);
    }
    // Types no flow reports are not shipped.
    for (C never : {C::GET_GOLD, C::TIME_IN_APP, C::BUILDING_ACTIVITY, C::GET_LUCKY_BONUS})
        EXPECT_TRUE(std::none_of(shipped.begin(), shipped.end(), [&](const ChallengeDetail& c) { return c.type == never; }))
            << static_cast<int>(never);

    // The login of each day counts: a login challenge of target n completes on the n-th day.
    for (size_t i = 0; i < shipped.size(); ++i)
        if (shipped[i].type == C::LOGIN_COUNT) {
            EXPECT_EQ(Progress(i).count, std::min(1, shipped[i].target)) << i;
        }
    // The advert, roulette and lootbox reports, fed here as those flows make them.
    for (C type : {C::WATCH_AD, C::SPIN_WHEEL, C::OPEN_LOOTBOX})
        for (int n = 0; n < 20; ++n) dm->ChallengeDailyUpdate(type, 1);
    for (size_t i = 0; i < shipped.size(); ++i)
        if (fromTheService.count(shipped[i].type) && shipped[i].type != C::LOGIN_COUNT) {
            EXPECT_TRUE(Progress(i).isComplete) << i;
            EXPECT_TRUE(dm->ChallengeDailyClaimReward(static_cast<int32_t>(i))) << i;
        }
}

// ---------------------------------------------------------------- daily renewal

TEST_F(Challenges, RenewalFollowsTheClock) {
    const size_t play = Shipped(C::PLAY_COUNT);
    const size_t login = Shipped(C::LOGIN_COUNT);
    ASSERT_GE(dm->globalData.challengeDaily[play].target, 3);
    EXPECT_EQ(dm->ChallengeDay(), "2026-01-05");
    EXPECT_EQ(Progress(login).count, 1);
    dm->ChallengeDailyUpdate(C::PLAY_COUNT, 2);
    ASSERT_TRUE(dm->ChallengeDailyClaimReward(static_cast<int32_t>(login)));
    // Later the same day: kept.
    Relaunch(DateTime::FromParts(2026, 1, 5, 23, 59, 0));
    EXPECT_EQ(dm->ChallengeDay(), "2026-01-05");
    EXPECT_EQ(Progress(play).count, 2);
    EXPECT_TRUE(Progress(login).isClaimed);

    // Past midnight in a running game: the next report renews the list first, counts the
    // session as the new day's login and then advances.
    eng::Clock::SetFixed(DateTime::FromParts(2026, 1, 6, 0, 1, 0));
    dm->ChallengeDailyUpdate(C::PLAY_COUNT, 1);
    EXPECT_EQ(dm->ChallengeDay(), "2026-01-06");
    EXPECT_EQ(Progress(play).count, 1);
    EXPECT_EQ(Progress(login).count, 1);
    EXPECT_FALSE(Progress(login).isClaimed);
    // A launch later that day keeps what the running game renewed.
    Relaunch(DateTime::FromParts(2026, 1, 6, 9, 0, 0));
    EXPECT_EQ(dm->ChallengeDay(), "2026-01-06");
    EXPECT_EQ(Progress(play).count, 1);
    EXPECT_FALSE(p->GetPersistentValueTag(DataManager::kTagChallengeDay, true, true).has_value());

    // A launch days later: fresh records, the login counted.
    Relaunch(DateTime::FromParts(2026, 1, 8, 7, 0, 0));
    EXPECT_EQ(dm->ChallengeDay(), "2026-01-08");
    EXPECT_EQ(Progress(play).count, 0);
    EXPECT_FALSE(Progress(play).isComplete);
    EXPECT_EQ(Progress(login).count, 1);
}

TEST_F(Challenges, AClockSetBackRenewsNothingTwiceAndKeepsProgress) {
    const size_t play = Shipped(C::PLAY_COUNT);
    ASSERT_GE(dm->globalData.challengeDaily[play].target, 3);
    // 6 January: one match.
    Relaunch(DateTime::FromParts(2026, 1, 6, 10, 0, 0));
    EXPECT_EQ(dm->ChallengeDay(), "2026-01-06");
    dm->ChallengeDailyUpdate(C::PLAY_COUNT, 1);
    // The clock set back a day: nothing renews, the progress stays and grows.
    Relaunch(DateTime::FromParts(2026, 1, 5, 9, 0, 0));
    EXPECT_EQ(dm->ChallengeDay(), "2026-01-06");
    EXPECT_EQ(Progress(play).count, 1);
    dm->ChallengeDailyUpdate(C::PLAY_COUNT, 1);
    EXPECT_EQ(Progress(play).count, 2);
    // Passing midnight on the set-back clock reaches 6 January again: still the same day's list.
    eng::Clock::SetFixed(DateTime::FromParts(2026, 1, 6, 0, 30, 0));
    EXPECT_FALSE(dm->ChallengeDailyRenewIfNewDay());
    // Back on the right date: 6 January is not renewed a second time.
    Relaunch(DateTime::FromParts(2026, 1, 6, 11, 0, 0));
    EXPECT_EQ(dm->ChallengeDay(), "2026-01-06");
    EXPECT_EQ(Progress(play).count, 2);
    EXPECT_FALSE(p->GetPersistentValueTag(DataManager::kTagChallengeDay, true, true).has_value());
    // The next day renews, once.
    Relaunch(DateTime::FromParts(2026, 1, 7, 8, 0, 0));
    EXPECT_EQ(Progress(play).count, 0);
    dm->ChallengeDailyUpdate(C::PLAY_COUNT, 1);
    Relaunch(DateTime::FromParts(2026, 1, 7, 20, 0, 0));
    EXPECT_EQ(Progress(play).count, 1);
}

TEST(ChallengeRenewal, FollowsTheLocalCalendarAcrossADaylightSavingChange) {
    const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    DataDir dir;
    auto launch = [&](DateTime at) {
        auto app = std::make_unique<eng::TestDriver>(At(dir.path, at));
        DataManager* dm = DataManager::Instance();
        const auto& list = dm->globalData.challengeDaily;
        size_t play = list.size();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].type == C::PLAY_COUNT) play = i;
        EXPECT_LT(play, list.size());
        const int before = dm->GetPlayerData()->challengeProgressDaily.at(play).count;
        dm->ChallengeDailyUpdate(C::PLAY_COUNT, 1);
        dm->StorePlayerData(true);
        return std::pair{dm->ChallengeDay(), before};
    };
    // Spring: 29 March 2026 has 23 hours (02:00 CET -> 03:00 CEST).
    EXPECT_EQ(launch(DateTime::FromParts(2026, 3, 28, 23, 30, 0)), std::pair(std::string("2026-03-28"), 0));
    EXPECT_EQ(launch(DateTime::FromParts(2026, 3, 29, 0, 10, 0)), std::pair(std::string("2026-03-29"), 0));
    EXPECT_EQ(launch(DateTime::FromParts(2026, 3, 29, 3, 30, 0)), std::pair(std::string("2026-03-29"), 1));
    EXPECT_EQ(launch(DateTime::FromParts(2026, 3, 29, 23, 50, 0)), std::pair(std::string("2026-03-29"), 2));
    EXPECT_EQ(launch(DateTime::FromParts(2026, 3, 30, 0, 5, 0)), std::pair(std::string("2026-03-30"), 0));
    // Autumn: 25 October 2026 has 25 hours (03:00 CEST -> 02:00 CET); 24 hours after 00:30 is
    // still that day.
    EXPECT_EQ(launch(DateTime::FromParts(2026, 10, 25, 0, 30, 0)), std::pair(std::string("2026-10-25"), 0));
    EXPECT_EQ(launch(DateTime::FromParts(2026, 10, 25, 23, 40, 0)), std::pair(std::string("2026-10-25"), 1));
    EXPECT_EQ(launch(DateTime::FromParts(2026, 10, 26, 0, 20, 0)), std::pair(std::string("2026-10-26"), 0));
}
