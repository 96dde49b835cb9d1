#pragma once
// One stage of the stage world: its levels, the buildings that can be bought on it and its reward
// tables. Filled from JSON (a backend answer, or the built-in stage asset); absent keys keep the
// defaults below, extra keys are ignored.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/JsonFwd.h"
#include "profile/Collectable.h"
#include "world/BuildingData.h"
#include "world/StageID.h"
#include "world/StageLevelData.h"
#include "world/StageLevelDataExtended.h"

class StageData {
public:
    StageID sid;                     // which stage this is
    std::string stagePrefabAddress;  // asset address of the stage's scene content
    std::vector<StageLevelData> levels;               // in order; expected non-empty
    std::vector<BuildingData> purchasableBuilding;    // the stage is complete when all are built
    std::vector<CollectableQty> enemyClearanceReward;  // for beating the stage's enemy team
    std::vector<CollectableQty> rouletteRewardsList;   // the roulette's wheel, in wheel order
    // Per-stage advert reward amounts.
    int32_t adRewardGold = 200;
    int32_t adRewardGems = 4;
    int32_t adRewardLife = 1;
    int32_t adRewardRoulette = 1;
    int32_t adRewardLootbox = 1;
    std::string dialogKeyStart;  // narration keys of the stage's start and end
    std::string dialogKeyEnd;    // empty: the default end narration; "N/A": none

    int32_t buildingCount() const { return static_cast<int32_t>(purchasableBuilding.size()); }

    // The level of a running level number: numbers past the last level replay the levels from the
    // first, one pass after another (playIteration counts the passes before). A stage without
    // levels answers a default level (logged) rather than failing.
    StageLevelDataExtended GetStageLevelData(int32_t levelId) const;
};

ENG_JSON_DECLARE(StageData);
