// The stage records and the built-in first stage, and the rewards of the side activities: the
// bonus game after a win, the roulette, the card pick, lootboxes, the building hint, the island
// combat and the match statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Json.h"
#include "profile/DataManager.h"
#include "tests/profile/ProfileFixture.h"
#include "world/StageData.h"
#include "world/StageDataHandler.h"
#include "world/StageGroupData.h"

using T = Collectable::Type;

namespace {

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
        ASSERT_EQ(l.GetRewardData().size(), 1u);
        EXPECT_EQ(l.GetRewardData()[0], CollectableQty(T::GOLD, c.gold));
    }
}

TEST(StageRecords, AStageWithoutLevelsAnswersADefaultLevel) {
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
    EXPECT_EQ(StageData().buildingCount(), 0);
}

// The shipped stage groups list exactly the shipped stages, each naming itself, and the first stage
// is the last unlocked stage from the start.
TEST(StageRecords, ShippedStageGroupsAndTheFirstStage) {
    eng::TestDriver app;
    DataManager* dm = DataManager::Instance();
    ASSERT_NE(dm, nullptr);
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
            const std::string name = "Data/Stages/" + std::to_string(g) + "_" + std::to_string(i);
            SCOPED_TRACE(name);
            EXPECT_FALSE(groups[g].stageEntries[i].stageName.empty());
            StageData s;
            ASSERT_TRUE(eng::Json::PopulateFromAsset(name, s));
            EXPECT_EQ(s.sid, StageID(static_cast<int32_t>(g), static_cast<int32_t>(i)));
            EXPECT_FALSE(s.levels.empty());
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
    EXPECT_EQ(stages->stageDataLastUnlocked->rouletteRewardsList.size(), 8u);
}
