// The stage records and the built-in first stage, and the rewards of the side activities: the
// bonus game after a win, the roulette, the card pick, lootboxes, the building hint, the island
// combat and the match statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Json.h"
#include "profile/DataManager.h"
#include "profile/HomeOptions.h"
#include "profile/ProfileDate.h"
#include "tests/profile/ProfileFixture.h"
#include "world/StageData.h"
#include "world/StageDataHandler.h"
#include "world/StageGroupData.h"

using T = Collectable::Type;

namespace {

// Checks the stage records read from JSON and the rewards that DataManager pays outside a match's
// own play. The StageRecords tests fill or load StageData directly, while the BonusRewards tests
// run on a launched game and collect two DataManager events in `badges` and `shown`. A typical
// test there sets profile fields through `p`, makes one DataManager call, then compares currency
// quantities, collected events, captured log lines and the stored profile. Tests that count random
// draws seed eng::Random first, so their tallies repeat from run to run.
StageLevelData Level(int32_t gold) {
    StageLevelData l;
    l.rewardsList = {CollectableQty(T::GOLD, gold)};
    l.rewardsListRepeat = {CollectableQty(T::GOLD, gold / 2)};
    return l;
}

}  // namespace

// ---------------------------------------------------------------- stage records

TEST(StageRecords, LevelNumbersPastTheLastLevelReplayTheLevels) {
    StageData s;
    s.levels = {Level(100), Level(200), Level(300)};
    // With three levels, id 7 gives iteration 7 / 3 = 2 and level 7 % 3 = 1. Level 1 holds 200
    // gold, and any iteration after the first pays the repeat list, so 100. Id 8 shows that the
    // second replay still pays half (150 of 300) and does not halve again.
    const struct Case {
        int32_t levelId, playIteration, actualStageLevel, gold;
    } cases[] = {
        {0, 0, 0, 100}, {2, 0, 2, 300}, {3, 1, 0, 50}, {7, 2, 1, 100}, {8, 2, 2, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelId);
        const StageLevelDataExtended l = s.GetStageLevelData(c.levelId);
        EXPECT_EQ(l.playIteration, c.playIteration);
        EXPECT_EQ(l.actualStageLevel, c.actualStageLevel);
        // Has to be an ASSERT, since the next line reads element 0.
        ASSERT_EQ(l.GetRewardData().size(), 1u);
        EXPECT_EQ(l.GetRewardData()[0], CollectableQty(T::GOLD, c.gold));
    }
}

TEST(StageRecords, AStageWithoutLevelsAnswersADefaultLevel) {
    // The driver has to exist before the lookup, because the warning is looked for in the log it
    // captures.
    eng::TestDriver app;
    StageData s;
    const StageLevelDataExtended l = s.GetStageLevelData(4);
    EXPECT_EQ(l.playIteration, 0);
    EXPECT_EQ(l.actualStageLevel, 0);
    EXPECT_TRUE(l.GetRewardData().empty());
    EXPECT_TRUE(app.LogContains("has no levels", eng::Log::Level::Warning));
}

TEST(StageRecords, AbsentKeysKeepTheDefaults) {
    eng::TestDriver app;
    StageData s;
    // The text sets only the stage id and one building's id, so every other value checked below
    // has to come from the member defaults. The unknown key must not make the load fail.
    ASSERT_TRUE(eng::Json::PopulateFromText(R"({"sid":{"group":1,"index":2},"purchasableBuilding":[{"StageBuildingID":7}],
                                                "unknownKey":5})", s));
    EXPECT_EQ(s.sid, StageID(1, 2));
    EXPECT_EQ(s.adRewardGold, 200);
    EXPECT_EQ(s.adRewardGems, 4);
    EXPECT_EQ(s.adRewardLife, 1);
    EXPECT_EQ(s.adRewardRoulette, 1);
    EXPECT_EQ(s.adRewardLootbox, 1);
    EXPECT_TRUE(s.dialogKeyEnd.empty());
    ASSERT_EQ(s.buildingCount(), 1);
    EXPECT_EQ(s.purchasableBuilding[0].StageBuildingID, 7);
    EXPECT_EQ(s.purchasableBuilding[0].currency, T::GOLD);
    EXPECT_EQ(s.purchasableBuilding[0].cost, 500);
    EXPECT_EQ(s.purchasableBuilding[0].qty, 1);
    // A fresh record has no buildings, so the one counted above came from the JSON and not from a
    // default entry.
    EXPECT_EQ(StageData().buildingCount(), 0);
}

// The shipped stage groups list exactly the shipped stages, each naming itself, and the first stage
// is the last unlocked stage from the start.
TEST(StageRecords, ShippedStageGroupsAndTheFirstStage) {
    eng::TestDriver app;
    DataManager* dm = DataManager::Instance();
    ASSERT_NE(dm, nullptr);
    // Checked before the test reads files of its own, so that a warning found here belongs to the
    // start-up.
    EXPECT_FALSE(app.LogContains("", eng::Log::Level::Warning)) << "loading the shipped assets warned";

    std::vector<StageGroupData> groups;
    eng::Json::Value j;
    ASSERT_TRUE(eng::Json::LoadAsset("Data/StageGroups", j));
    ASSERT_TRUE(j.is_array());
    ASSERT_TRUE(eng::Json::Populate(j, groups, "Data/StageGroups"));
    ASSERT_FALSE(groups.empty());
    for (size_t g = 0; g < groups.size(); ++g) {
        ASSERT_FALSE(groups[g].stageEntries.empty());
        for (size_t i = 0; i < groups[g].stageEntries.size(); ++i) {
            // The position in the group list gives the asset name: group 1, entry 2 reads
            // Data/Stages/1_2, and that file has to carry StageID(1, 2). Moving an entry without
            // renaming its file breaks this match.
            const std::string name = "Data/Stages/" + std::to_string(g) + "_" + std::to_string(i);
            SCOPED_TRACE(name);
            EXPECT_FALSE(groups[g].stageEntries[i].stageName.empty());
            StageData s;
            ASSERT_TRUE(eng::Json::PopulateFromAsset(name, s));
            EXPECT_EQ(s.sid, StageID(static_cast<int32_t>(g), static_cast<int32_t>(i)));
            EXPECT_FALSE(s.levels.empty());
            // An empty roulette or clearance list would make those rewards grant nothing and log
            // an error, as EmptyRewardArraysGrantNothing shows.
            EXPECT_FALSE(s.rouletteRewardsList.empty());
            EXPECT_FALSE(s.enemyClearanceReward.empty());
            EXPECT_FALSE(s.purchasableBuilding.empty());
            for (const CollectableQty& q : s.rouletteRewardsList) EXPECT_GT(q.count, 0);
        }
    }

    const StageDataHandler* stages = StageDataHandler::Instance();
    ASSERT_NE(stages, nullptr);
    ASSERT_NE(stages->stageDataLastUnlocked, nullptr);
    EXPECT_EQ(stages->stageDataLastUnlocked->sid, StageID(0, 0));
    // The roulette tests below count on this size: they use 0 to 7 as valid prize indices and 8 as
    // the first one off the wheel.
    EXPECT_EQ(stages->stageDataLastUnlocked->rouletteRewardsList.size(), 8u);
}

// ---------------------------------------------------------------- rewards of the side activities

namespace {

using Screen = UIManagerTypes::Screen;

// Fixture that records what DataManager announces during a test. Both vectors keep the order of
// the events and grow until a test clears them, so a test interested in one call clears them just
// before it.
class BonusRewards : public ProfileFixture {
protected:
    std::vector<Screen> badges;
    std::vector<DataManager::RewardsGranted> shown;

    void SetUp() override {
        // The base has to run first, since Listen subscribes on the `dm` it sets up.
        ProfileFixture::SetUp();
        Listen();
    }
    void Listen() {
        // Subscriptions belong to the current `dm`, so a test that launches again and still wants
        // events calls Listen once more.
        dm->attentionScreen.Add("test.badges", [this](Screen s) { badges.push_back(s); });
        dm->rewardsGranted.Add("test.shown", [this](const DataManager::RewardsGranted& r) { shown.push_back(r); });
    }
    // Hands out a reference to the live stage, so a test that edits a list here changes what
    // DataManager reads next.
    StageData& Stage() {
        StageDataHandler* h = StageDataHandler::Instance();
        EXPECT_NE(h, nullptr);
        EXPECT_NE(h->stageDataLastUnlocked, nullptr);
        return *h->stageDataLastUnlocked;
    }
    bool Badged(Screen s) const { return std::find(badges.begin(), badges.end(), s) != badges.end(); }
    // One daily challenge of this kind that a single event cannot complete; its progress is Progress().
    void OnlyChallenge(Challenge::Type type) {
        ChallengeDetail c;
        c.type = type;
        // Progress is capped at the target. The largest count a test here reaches is 200 opened
        // boxes, so this target leaves the count exact.
        c.target = 100000;
        c.reward = CollectableQty(T::GOLD, 1);
        dm->globalData.challengeDaily = {c};
        // Progress records match the challenges by index, so a list of one challenge needs exactly
        // one record, fresh and unclaimed.
        p->challengeProgressDaily.assign(1, ChallengeProgress());
    }
    int Progress() const { return p->challengeProgressDaily.at(0).count; }
    // Lines at error level logged since the last ClearCapture that hold `fragment`.
    static int ErrorsWith(const std::string& fragment) {
        // Counting, where LogContains would only tell whether a line exists, lets a test demand
        // that a message was logged exactly once.
        int n = 0;
        for (const eng::Log::Entry& e : eng::Log::Captured())
            if (e.level >= eng::Log::Level::Error && e.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
    static int Errors() { return ErrorsWith(""); }
    // What the player owns that a reward can change.
    std::vector<int32_t> Holdings() const {
        // One quantity per type, in the order of AllTypes, so two snapshots taken around a call
        // can be compared with == to show that nothing was paid or taken.
        std::vector<int32_t> v;
        for (T t : Collectable::AllTypes()) v.push_back(p->GetCurrencyQty(t));
        return v;
    }
};

}  // namespace

TEST_F(BonusRewards, BonusGameDrawIsAboutHalfRouletteAndEachBringsATicket) {
    eng::Random::Seed(20261225);
    // At 0 the bonus game is due. Asking for the status does not move this counter, so every pass
    // of the loop draws again.
    p->matchesToBonusGame = 0;
    int roulette = 0, card = 0;
    constexpr int kDraws = 2000;
    for (int n = 0; n < kDraws; ++n) {
        const int32_t ticketsBefore = p->GetCurrencyQty(T::ROULETTE_TICKET);
        const Screen s = dm->GetBonusGameStatus();
        // The ticket is added by the status call itself, so the balance is measured around each
        // single draw.
        const int32_t added = p->GetCurrencyQty(T::ROULETTE_TICKET) - ticketsBefore;
        if (s == Screen::MG_ROULETTE) {
            ++roulette;
            ASSERT_EQ(added, 1) << "draw " << n;
        } else {
            // Anything that is not roulette has to be the card pick; a NONE here would mean that
            // the game was not due.
            ASSERT_EQ(s, Screen::MG_CARD_SELECTOR) << "draw " << n;
            ++card;
            ASSERT_EQ(added, 0) << "draw " << n;
        }
    }
    // 51 in 100 roulette: about 1020 of 2000, with a standard deviation of about 22.
    EXPECT_GT(roulette, 920);
    // Both limits lie 100 away from the expected 1020, about four and a half standard deviations,
    // so a fair draw stays inside while a clearly different ratio falls out.
    EXPECT_LT(roulette, 1120);
    EXPECT_EQ(roulette + card, kDraws);
    EXPECT_TRUE(shown.empty()) << "the ticket comes with the game, not as a shown reward";
}

TEST_F(BonusRewards, BonusGameWaitsForItsMatchesAndFollowsAForcedKind) {
    // The wait comes before the forced kind: with 3 matches to go, a forced roulette still answers
    // NONE. Once the counter is 0 the forced kind is returned without a draw.
    const struct Case {
        int32_t matchesToBonusGame;
        Screen forced, want;
    } cases[] = {
        {1, Screen::NONE, Screen::NONE},
        {3, Screen::MG_ROULETTE, Screen::NONE},
        {0, Screen::MG_CARD_SELECTOR, Screen::MG_CARD_SELECTOR},
        {0, Screen::MG_ROULETTE, Screen::MG_ROULETTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchesToBonusGame);
        p->matchesToBonusGame = c.matchesToBonusGame;
        dm->bonusGameType = c.forced;
        const int32_t tickets = p->GetCurrencyQty(T::ROULETTE_TICKET);
        EXPECT_EQ(dm->GetBonusGameStatus(), c.want);
        // A forced roulette brings no ticket, unlike a drawn one in the test above.
        EXPECT_EQ(p->GetCurrencyQty(T::ROULETTE_TICKET), tickets);
        // Asking leaves the counter alone; claiming a roulette prize or collecting the cards is
        // what sets it back to the trigger value.
        EXPECT_EQ(p->matchesToBonusGame, c.matchesToBonusGame);
    }
}

// Every finished match counts the bonus game down by one, never below 0 (the match calls this at
// its game-over hand-over; the match tests check that a match left early does not).
TEST_F(BonusRewards, FinishedMatchesCountTheBonusGameDownToZero) {
    dm->globalData.matchesForBonusGameTrigger = 2;
    p->matchesToBonusGame = 2;
    // From 2 the count goes to 1 and 0 and then rests there. It does not start over at the trigger
    // value of 2, so a bonus game not yet played stays due.
    const int32_t want[] = {1, 0, 0, 0};
    for (int32_t w : want) {
        dm->CountMatchTowardsBonusGame();
        EXPECT_EQ(p->matchesToBonusGame, w);
    }
    p->matchesToBonusGame = -4;  // a stored value below 0 is not lowered further
    dm->CountMatchTowardsBonusGame();
    EXPECT_EQ(p->matchesToBonusGame, -4);
}

TEST_F(BonusRewards, RouletteClaimPaysTheStoredPrizeAndStoresTheNext) {
    eng::Random::Seed(7);
    OnlyChallenge(Challenge::Type::SPIN_WHEEL);
    const std::vector<CollectableQty> wheel = dm->GetRouletteRewardsList();
    ASSERT_EQ(wheel.size(), 8u);
    // Adding the difference sets the balance to exactly 2, whatever the profile started with, so
    // one ticket is left after the claim.
    p->CurrencyAdd(T::ROULETTE_TICKET, 2 - p->GetCurrencyQty(T::ROULETTE_TICKET));
    p->matchesToBonusGame = 0;
    // The claim pays the index already stored in the profile, here wheel[3], and only then draws a
    // new one. The prize is therefore fixed before the wheel turns.
    p->rouletteRewardIndexID = 3;
    const CollectableQty prize = wheel[3];
    const int32_t before = p->GetCurrencyQty(prize.Item);

    // The return value is the number of tickets left, 2 - 1 = 1; a refused claim returns -1.
    EXPECT_EQ(dm->RouletteRewardClaim(), 1);
    EXPECT_EQ(p->GetCurrencyQty(prize.Item), before + prize.count);
    EXPECT_EQ(p->GetCurrencyQty(T::ROULETTE_TICKET), 1);
    // The claim starts the countdown to the next bonus game again.
    EXPECT_EQ(p->matchesToBonusGame, dm->globalData.matchesForBonusGameTrigger);
    EXPECT_EQ(Progress(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].form, DataManager::RewardsGranted::Form::Single);
    EXPECT_EQ(shown[0].rewards, std::vector<CollectableQty>{prize});
    EXPECT_EQ(shown[0].headerText, "YOUR REWARDS");
    EXPECT_EQ(shown[0].rewardUI, UIManagerTypes::RewardUIType::Popup);

    // The next prize is on the wheel and already stored: a restart keeps it and the ticket taken.
    const int32_t next = p->rouletteRewardIndexID;
    // Only the range is checked, because the new draw may land on 3 again.
    EXPECT_GE(next, 0);
    EXPECT_LT(next, 8);
    EXPECT_EQ(StoredProfile().at("rouletteRewardIndexID").get<int32_t>(), next);
    Launch();
    EXPECT_EQ(p->rouletteRewardIndexID, next);
    EXPECT_EQ(p->GetCurrencyQty(T::ROULETTE_TICKET), 1);
}

TEST_F(BonusRewards, RouletteDrawsEveryPrizeOfTheWheel) {
    eng::Random::Seed(11);
    const size_t n = dm->GetRouletteRewardsList().size();
    std::vector<int> seen(n, 0);
    for (int spin = 0; spin < 200; ++spin) {
        // Each claim uses up one ticket, so one is added per spin to keep the claims from being
        // refused.
        p->CurrencyAdd(T::ROULETTE_TICKET, 1);
        ASSERT_GE(dm->RouletteRewardClaim(), 0);
        // What is tallied is the index drawn for the following spin, so the prize stored before
        // the loop is not counted.
        const int32_t next = p->rouletteRewardIndexID;
        ASSERT_GE(next, 0);
        ASSERT_LT(next, static_cast<int32_t>(n));
        ++seen[static_cast<size_t>(next)];
    }
    // With eight equally likely prizes the standard deviation over 200 spins is about 4.7, so the
    // limit lies more than three of them below the mean.
    for (size_t i = 0; i < n; ++i) EXPECT_GT(seen[i], 8) << "prize " << i;  // 25 expected
}

TEST_F(BonusRewards, RouletteWithoutATicketPaysNothing) {
    OnlyChallenge(Challenge::Type::SPIN_WHEEL);
    // Taking away the whole balance leaves exactly 0 tickets.
    p->CurrencyAdd(T::ROULETTE_TICKET, -p->GetCurrencyQty(T::ROULETTE_TICKET));
    p->rouletteRewardIndexID = 2;
    p->matchesToBonusGame = 0;
    const auto holdings = Holdings();
    eng::Log::ClearCapture();
    EXPECT_EQ(dm->RouletteRewardClaim(), -1);
    EXPECT_TRUE(app->LogContains("Roulette Ticket Not Available"));
    EXPECT_EQ(Holdings(), holdings);
    // A refused spin must not draw: index 2 stays stored, and the counter at 0 keeps the bonus
    // game due.
    EXPECT_EQ(p->rouletteRewardIndexID, 2);
    EXPECT_EQ(p->matchesToBonusGame, 0);
    EXPECT_EQ(Progress(), 0);
    EXPECT_TRUE(shown.empty());
}

// A stored prize that is not on the current wheel pays nothing, and the next spin stops on a prize
// of the wheel instead of being refused for good.
TEST_F(BonusRewards, RoulettePrizeOffTheWheelIsDrawnAgain) {
    p->CurrencyAdd(T::ROULETTE_TICKET, 1 - p->GetCurrencyQty(T::ROULETTE_TICKET));
    // The wheel has indices 0 to 7, so 8 is the first past its end, 40 is far past it and -1 lies
    // before its start.
    for (int32_t stale : {8, 40, -1}) {
        SCOPED_TRACE(stale);
        p->rouletteRewardIndexID = stale;
        const auto holdings = Holdings();
        eng::Log::ClearCapture();
        EXPECT_EQ(dm->RouletteRewardClaim(), -1);
        // The ticket is kept although the claim returned -1, which is why the second claim below
        // can still pay with it.
        EXPECT_EQ(Holdings(), holdings);
        EXPECT_EQ(ErrorsWith("is not on the wheel"), 1);
        EXPECT_GE(p->rouletteRewardIndexID, 0);
        EXPECT_LT(p->rouletteRewardIndexID, 8);
        // The replacement index is written out too, so a restart does not bring the stale one
        // back.
        EXPECT_EQ(StoredProfile().at("rouletteRewardIndexID").get<int32_t>(), p->rouletteRewardIndexID);
        EXPECT_EQ(dm->RouletteRewardClaim(), 0);  // the ticket now pays
        // Replaces the ticket just spent, so the next stale value also starts with one to spend.
        p->CurrencyAdd(T::ROULETTE_TICKET, 1);
        // The screen's read of the wheel mends a stale prize before the wheel spins.
        p->rouletteRewardIndexID = stale;
        EXPECT_EQ(dm->GetRouletteRewardsList().size(), 8u);
        EXPECT_GE(p->rouletteRewardIndexID, 0);
        EXPECT_LT(p->rouletteRewardIndexID, 8);
    }
}

TEST_F(BonusRewards, ALootboxFromTheWheelRaisesTheLootboxBadge) {
    const std::vector<CollectableQty> wheel = dm->GetRouletteRewardsList();
    const auto it = std::find_if(wheel.begin(), wheel.end(), [](const CollectableQty& q) { return Collectable::IsLootbox(q.Item); });
    ASSERT_NE(it, wheel.end()) << "the first stage's wheel holds a lootbox";
    p->CurrencyAdd(T::ROULETTE_TICKET, 1);
    // The iterator's distance from the start is the prize index, so the next claim pays this
    // lootbox without depending on a draw.
    p->rouletteRewardIndexID = static_cast<int32_t>(it - wheel.begin());
    // The launch may have raised badges already, so they are dropped to leave only those of the
    // claim.
    badges.clear();
    ASSERT_GE(dm->RouletteRewardClaim(), 0);
    EXPECT_TRUE(Badged(Screen::REWARDS_LOOTBOX));
}

TEST_F(BonusRewards, CardPickDrawsEverySetAndCollectingGrantsIt) {
    eng::Random::Seed(3);
    const auto& sets = dm->globalData.cardGameReward;
    ASSERT_GE(sets.size(), 2u);
    std::vector<int> seen(sets.size(), 0);
    for (int n = 0; n < 300; ++n) {
        const RewardsListAndIndex r = dm->MGCardSelectorRewardsGetList();
        // A draw is recognised by its contents. Two sets with the same rewards would both be
        // counted for one draw and push the total below past 300.
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i].rewardsList == r.rewardsList) ++seen[i];
    }
    // The limit suits a short list of sets: three equally likely sets average 100 draws each,
    // while six would average only 50 and fail.
    for (size_t i = 0; i < sets.size(); ++i) EXPECT_GT(seen[i], 50) << "set " << i;
    // Together with the loop above this shows that each draw matched exactly one configured set.
    EXPECT_EQ(std::accumulate(seen.begin(), seen.end(), 0), 300);

    p->matchesToBonusGame = 0;
    // A list made up here, not a drawn one, shows that collecting pays what it is handed. Drawing
    // and paying are separate calls.
    const std::vector<CollectableQty> rewards = {CollectableQty(T::GOLD, 150), CollectableQty(T::GEMS, 3)};
    const int32_t gold = p->gold, gems = p->gem;
    dm->MGCardSelectorRewardsCollect(rewards);
    EXPECT_EQ(p->gold, gold + 150);
    EXPECT_EQ(p->gem, gems + 3);
    EXPECT_EQ(p->matchesToBonusGame, dm->globalData.matchesForBonusGameTrigger);
    ASSERT_EQ(shown.size(), 1u);
    // The card pick announces its rewards together in one List event, where the roulette claim
    // sends a Single.
    EXPECT_EQ(shown[0].form, DataManager::RewardsGranted::Form::List);
    EXPECT_EQ(shown[0].rewards, rewards);
    EXPECT_EQ(shown[0].headerText, "YOUR REWARDS");
    EXPECT_EQ(shown[0].rewardUI, UIManagerTypes::RewardUIType::Popup);
    EXPECT_EQ(StoredProfile().at("matchesToBonusGame").get<int32_t>(), dm->globalData.matchesForBonusGameTrigger);
}

TEST_F(BonusRewards, LootboxNeverPaysTheLastOfThreeSets) {
    eng::Random::Seed(5);
    OnlyChallenge(Challenge::Type::OPEN_LOOTBOX);
    // Each set holds one unit of a different item, so the balances afterwards tell how often each
    // set was paid.
    auto set = [](T item) { return CollectableQtyArray{{CollectableQty(item, 1)}}; };
    dm->globalData.lootboxRewardMedium = {set(T::Wood), set(T::Iron), set(T::KeyGold)};
    constexpr int kBoxes = 200;
    p->CurrencyAdd(T::LOOTBOX_MEDIUM, kBoxes - p->GetCurrencyQty(T::LOOTBOX_MEDIUM));
    const int32_t wood = p->GetCurrencyQty(T::Wood), iron = p->GetCurrencyQty(T::Iron), key = p->GetCurrencyQty(T::KeyGold);
    // The call returns the boxes left, so the first of 200 gives 199 and the last gives 0.
    for (int n = kBoxes; n > 0; --n) ASSERT_EQ(dm->LootboxOpened(T::LOOTBOX_MEDIUM), n - 1);
    EXPECT_EQ(p->GetCurrencyQty(T::LOOTBOX_MEDIUM), 0);
    const int32_t gotWood = p->GetCurrencyQty(T::Wood) - wood, gotIron = p->GetCurrencyQty(T::Iron) - iron;
    EXPECT_EQ(p->GetCurrencyQty(T::KeyGold), key) << "the last set was paid";
    // Each box pays one unit from one of the first two sets, so the two gains add up to the number
    // of boxes.
    EXPECT_EQ(gotWood + gotIron, kBoxes);
    // An even draw gives about 100 of each with a standard deviation of about 7, so 60 is far
    // below what chance produces.
    EXPECT_GT(gotWood, 60);
    EXPECT_GT(gotIron, 60);
    EXPECT_EQ(Progress(), kBoxes);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kBoxes));
    EXPECT_EQ(shown[0].headerText, "YOUR REWARDS");
    EXPECT_EQ(shown[0].rewardUI, UIManagerTypes::RewardUIType::Popup);
    // None left: nothing opens.
    EXPECT_EQ(dm->LootboxOpened(T::LOOTBOX_MEDIUM), -1);
    EXPECT_EQ(Progress(), kBoxes);
}

TEST_F(BonusRewards, LootboxWithOneSetPaysIt) {
    // A single set is also the last one, yet it has to be paid: leaving out the last set, as with
    // three sets, would leave nothing to draw from here.
    dm->globalData.lootboxRewardLarge = {CollectableQtyArray{{CollectableQty(T::GEMS, 7), CollectableQty(T::GOLD, 70)}}};
    p->CurrencyAdd(T::LOOTBOX_LARGE, 3 - p->GetCurrencyQty(T::LOOTBOX_LARGE));
    for (int32_t left : {2, 1, 0}) {
        const int32_t gems = p->gem, gold = p->gold;
        EXPECT_EQ(dm->LootboxOpened(T::LOOTBOX_LARGE), left);
        // Both items of the set arrive with every box, so a set is granted whole and not one item
        // of it.
        EXPECT_EQ(p->gem, gems + 7);
        EXPECT_EQ(p->gold, gold + 70);
    }
}

TEST_F(BonusRewards, OnlyOwnedLootboxesOpen) {
    OnlyChallenge(Challenge::Type::OPEN_LOOTBOX);
    p->CurrencyAdd(T::LOOTBOX_SMALL, -p->GetCurrencyQty(T::LOOTBOX_SMALL));
    // Makes sure some gold is held, so GOLD is refused below for not being a lootbox and not for
    // lack of stock.
    p->CurrencyAdd(T::GOLD, 5);
    const auto holdings = Holdings();
    // LOOTBOX_SMALL is a real box with none owned; the other three kinds are no lootboxes at all.
    for (T kind : {T::LOOTBOX_SMALL, T::GOLD, T::ROULETTE_TICKET, T::NONE}) {
        SCOPED_TRACE(Collectable::TypeName(kind));
        EXPECT_EQ(dm->LootboxOpened(kind), -1);
    }
    EXPECT_EQ(Holdings(), holdings);
    EXPECT_EQ(Progress(), 0);
    EXPECT_TRUE(shown.empty());
}

// Empty reward arrays in the configuration grant nothing, say so in one line and change nothing
// the player holds (a lootbox that cannot be opened stays closed).
TEST_F(BonusRewards, EmptyRewardArraysGrantNothing) {
    // Each case empties one part of the configuration with `empty`, then runs the operation that
    // reads it with `act`. `line` is a piece of the one error message expected.
    const struct Case {
        const char* name;
        T held;  // one of this is given to the player first (NONE: nothing)
        std::function<void(DataManager*, StageData&)> empty;
        std::function<bool(DataManager*, StageData&)> act;  // true when the operation answered "nothing"
        const char* line;
    } cases[] = {
        {"roulette wheel", T::ROULETTE_TICKET, []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { stage.rouletteRewardsList.clear(); },
         []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { return dm->GetRouletteRewardsList().empty() && dm->RouletteRewardClaim() == -1; },
         "rouletteRewardsList is empty"},
        {"card sets", T::NONE, []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { dm->globalData.cardGameReward.clear(); },
         []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) {
             // The drawn list, empty here, is passed on to the collect call as well, so both
             // halves of the card pick are covered.
             const RewardsListAndIndex r = dm->MGCardSelectorRewardsGetList();
             dm->MGCardSelectorRewardsCollect(r.rewardsList);
             return r.rewardsList.empty();
         },
         "cardGameReward is empty"},
        {"a card set without rewards", T::NONE,
         []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { dm->globalData.cardGameReward = {RewardsListAndIndex()}; },
         []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) {
             const RewardsListAndIndex r = dm->MGCardSelectorRewardsGetList();
             dm->MGCardSelectorRewardsCollect(r.rewardsList);
             return r.rewardsList.empty();
         },
         "an empty rewardsList in cardGameReward"},
        {"lootbox sets", T::LOOTBOX_SMALL, []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { dm->globalData.lootboxRewardSmall.clear(); },
         []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { return dm->LootboxOpened(T::LOOTBOX_SMALL) == -1; }, "lootboxRewardSmall is empty"},
        {"a lootbox set without rewards", T::LOOTBOX_LARGE,
         []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { dm->globalData.lootboxRewardLarge = {CollectableQtyArray(), CollectableQtyArray()}; },
         []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { return dm->LootboxOpened(T::LOOTBOX_LARGE) == -1; }, "which holds no rewards"},
        {"enemy clearance reward", T::NONE, []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) { stage.enemyClearanceReward.clear(); },
         []([[maybe_unused]] DataManager* dm, [[maybe_unused]] StageData& stage) {
             // A won combat answers with a list even when that list is empty; an answer without a
             // value stands for a lost one.
             const auto r = dm->StageCombatResult(true);
             return r.has_value() && r->empty();
         },
         "enemyClearanceReward holds nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new launch per case brings back the configuration that the case before it emptied.
        // Listen then subscribes again, so an unwanted reward event would be seen.
        Launch();
        shown.clear();
        Listen();
        c.empty(dm, Stage());
        p->matchesToBonusGame = 0;
        // With a ticket or box in hand, the refusal can only come from the empty configuration.
        // The gift has to precede the snapshot, or it would count as a change.
        if (c.held != T::NONE) p->CurrencyAdd(c.held, 1);
        const auto before = Holdings();
        eng::Log::ClearCapture();
        EXPECT_TRUE(c.act(dm, Stage()));
        EXPECT_EQ(Holdings(), before);
        EXPECT_TRUE(shown.empty());
        // One error in total and one with the expected text mean that it is the same line. This
        // holds even for the roulette and card cases, which make two calls each.
        EXPECT_EQ(Errors(), 1);
        EXPECT_EQ(ErrorsWith(c.line), 1);
    }
}

TEST_F(BonusRewards, BuildingHintRaisesTheBadgeForAnAffordableBuilding) {
    StageData& stage = Stage();
    // The number built is the index of the first building still open, so with one built only the
    // 20 gem building remains.
    stage.purchasableBuilding = {BuildingData{1, T::GOLD, 900, 1}, BuildingData{2, T::GEMS, 20, 1}};
    const struct Case {
        // Any open building counts, not just the next: with none built, 20 gems and no gold answer
        // true because of the second one. With one built, 5000 gold no longer helps, and with two
        // built nothing is left to buy. One gold or gem short (899, 19) is a no.
        int32_t gold, gems, built;
        bool want;
    } cases[] = {
        {899, 19, 0, false}, {900, 0, 0, true}, {0, 20, 0, true}, {5000, 0, 1, false}, {0, 20, 1, true}, {5000, 500, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << " gold, " << c.gems << " gems, " << c.built << " built");
        p->gold = c.gold;
        p->gem = c.gems;
        p->stageBuildingsCreated = c.built;
        badges.clear();
        EXPECT_EQ(dm->CheckIfPlayerCanBuild(), c.want);
        EXPECT_EQ(Badged(Screen::BUY_BUILDING), c.want);
    }
    // Every grant asks: gold that reaches a price raises the badge.
    p->gold = 0;
    p->gem = 0;
    p->stageBuildingsCreated = 0;
    badges.clear();
    // Starting from 0, the grant reaches the price of 900 exactly, and no separate call asks
    // whether the player can build.
    dm->AddRewardToPlayerData(T::GOLD, 900, true, UIManagerTypes::RewardUIType::None, "YOUR REWARDS");
    EXPECT_TRUE(Badged(Screen::BUY_BUILDING));
    // A stage without buildings offers none.
    stage.purchasableBuilding.clear();
    badges.clear();
    EXPECT_FALSE(dm->CheckIfPlayerCanBuild());
    EXPECT_FALSE(Badged(Screen::BUY_BUILDING));
}

TEST_F(BonusRewards, LostCombatRecordsOnlyItsTime) {
    p->lastUnlockedStageID = StageID(0, 0);
    // Differs from the unlocked stage (0, 0), so a wrongly recorded clearance would show.
    p->lastEnemyClearedStageID = StageID(-2, -2);
    const std::string before = p->dtLastCombatStr;
    const auto holdings = Holdings();
    // Time has to pass before the combat, or the new time text could equal the old one and the
    // inequality below would prove nothing.
    Wait(3600);
    const int64_t now = ProfileDate::NowUtcMs();
    // A lost combat returns no value at all, which callers can tell apart from a win with an empty
    // reward.
    EXPECT_FALSE(dm->StageCombatResult(false).has_value());
    EXPECT_EQ(Holdings(), holdings);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(p->lastEnemyClearedStageID, StageID(-2, -2));
    // The enemy is still there after a loss, so the home screen keeps its attack form.
    EXPECT_EQ(dm->homeInterfaceType, HomeOptions::InterfaceType::NormalWithAttack);
    EXPECT_NE(p->dtLastCombatStr, before);
    int64_t recorded = 0;
    ASSERT_TRUE(ProfileDate::Parse(p->dtLastCombatStr, recorded));
    // The times are in milliseconds, so the recorded one may differ from the clock by up to a
    // second.
    EXPECT_NEAR(static_cast<double>(recorded), static_cast<double>(now), 1000.0);
    EXPECT_EQ(StoredProfile().at("dtLastCombatStr").get<std::string>(), p->dtLastCombatStr);
}

TEST_F(BonusRewards, WonCombatClearsTheStageAndGrantsItsReward) {
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial combat" : "combat");
        // The first pass leaves the interface at Normal and the stage cleared, so each pass sets
        // its starting state afresh. Otherwise the tutorial pass could not show that the attack
        // form is kept.
        dm->homeInterfaceType = HomeOptions::InterfaceType::NormalWithAttack;
        dm->tagsVolatile.clear();
        if (tutorial) dm->tagsVolatile.push_back("FTUE_STAGE_COMBAT");
        p->lastUnlockedStageID = StageID(0, 0);
        p->lastEnemyClearedStageID = StageID(-2, -2);
        const std::vector<CollectableQty> reward = Stage().enemyClearanceReward;
        ASSERT_FALSE(reward.empty());
        std::vector<int32_t> want;
        // The expected balances are worked out before the call. This works as long as each item
        // appears only once in the reward list.
        for (const CollectableQty& q : reward) want.push_back(p->GetCurrencyQty(q.Item) + q.count);
        Wait(60);
        const auto result = dm->StageCombatResult(true);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, reward);
        for (size_t i = 0; i < reward.size(); ++i) EXPECT_EQ(p->GetCurrencyQty(reward[i].Item), want[i]);
        // The cleared stage is taken from lastUnlockedStageID, which was set to (0, 0) above.
        EXPECT_EQ(p->lastEnemyClearedStageID, StageID(0, 0));
        // A win normally turns the home screen back to Normal, but while the tutorial tag is set
        // it stays in its attack form.
        EXPECT_EQ(dm->homeInterfaceType, tutorial ? HomeOptions::InterfaceType::NormalWithAttack
                                                  : HomeOptions::InterfaceType::Normal);
        EXPECT_TRUE(shown.empty()) << "the combat screen shows its own reward";
        EXPECT_EQ(StoredProfile().at("dtLastCombatStr").get<std::string>(), p->dtLastCombatStr);
    }
}

TEST_F(BonusRewards, MatchStatisticsFoldIntoTheProfile) {
    OnlyChallenge(Challenge::Type::GET_LUCKY_BONUS);
    // The totals start above 0, so overwriting them with the match's numbers would give different
    // results from adding: 4 + 1 = 5 plays, not 1.
    p->CountPlay = 4;
    p->CountBreakBricks = 10;
    p->CountAllClear = 1;
    p->CountLuckyBonus = 2;
    dm->lastPlayData.countPlay = 1;
    // Token kills are added to CountBreakBricks, so 10 + 3 gives the 13 expected below, in memory
    // and in the stored profile.
    dm->lastPlayData.countTokenKills = 3;
    dm->lastPlayData.countAllClear = 1;
    dm->lastPlayData.countLuckyBonus = 2;
    dm->lastPlayData.InGameCollection = {{T::Wood, 4}, {T::SeaShell, 2}};
    const int32_t wood = p->GetCurrencyQty(T::Wood), shells = p->GetCurrencyQty(T::SeaShell);
    dm->AddGameStatsToPlayerData();
    EXPECT_EQ(p->CountPlay, 5);
    EXPECT_EQ(p->CountBreakBricks, 13);
    EXPECT_EQ(p->CountAllClear, 2);
    EXPECT_EQ(p->CountLuckyBonus, 4);
    EXPECT_EQ(p->GetCurrencyQty(T::Wood), wood + 4);
    EXPECT_EQ(p->GetCurrencyQty(T::SeaShell), shells + 2);
    // The challenge advances by this match's 2 lucky bonuses, not by the profile's new total of 4.
    EXPECT_EQ(Progress(), 2);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(StoredProfile().at("CountBreakBricks").get<int32_t>(), 13);
}

TEST_F(BonusRewards, CharacterUpgradeCostIsTheNextLevelsCost) {
    CharacterDetail c;
    c.currencyUpgrade = T::GEMS;
    // Costs by level index: 0, 150 and 400. The entry at index 0 is never an answer, since a
    // character at level 0 pays for index 1.
    for (int32_t cost : {0, 150, 400}) {
        CharacterLevelData l;
        l.cost = cost;
        c.levelData.push_back(l);
    }
    const struct Case {
        int32_t level, count;
    } cases[] = {{0, 150}, {1, 400}, {2, -1}, {7, -1}, {-3, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        EXPECT_EQ(dm->GetPlayerCharacterUpgradeLevelCost(c, k.level), CollectableQty(T::GEMS, k.count));
    }
    // Without any level data the count is -1 as well, paired with the default upgrade currency,
    // gold.
    EXPECT_EQ(dm->GetPlayerCharacterUpgradeLevelCost(CharacterDetail(), 0), CollectableQty(T::GOLD, -1));
}
