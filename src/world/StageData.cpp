/*
 * Turns a running level number into a level of the stage plus its pass count, and defines the
 * stage's JSON conversion.
 */
#include "world/StageData.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

StageLevelDataExtended StageData::GetStageLevelData(int32_t levelId) const {
    const int32_t n = static_cast<int32_t>(levels.size());
    if (n == 0) {
        LOG_WARN("StageData: stage " << sid.ToString() << " has no levels; answering a default level for level "
                 << levelId);
        return StageLevelDataExtended();
    }
    // Negative numbers count as level 0, so the index below stays inside levels.
    if (levelId < 0) levelId = 0;
    // With 5 levels, level 12 gives pass 2 and index 12 - 2 * 5 = 2.
    const int32_t playIteration = levelId < n ? 0 : levelId / n;
    const int32_t actual = levelId - playIteration * n;
    return StageLevelDataExtended::CreateFrom(levels[static_cast<size_t>(actual)], playIteration, actual);
}

ENG_JSON_DEFINE_FRESH(StageData, sid, stagePrefabAddress, levels, purchasableBuilding, enemyClearanceReward,
                      rouletteRewardsList, adRewardGold, adRewardGems, adRewardLife, adRewardRoulette, adRewardLootbox,
                      dialogKeyStart, dialogKeyEnd)
