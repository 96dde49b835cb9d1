#pragma once
// One level of a stage, i.e. one match: its limit, star thresholds, objectives and rewards.
#include <cstdint>
#include <vector>

#include "engine/platform/JsonFwd.h"
#include "profile/Collectable.h"
#include "world/InGameCollectionSpawner.h"

class StageLevelData {
public:
    enum class Limitation : int32_t { Time = 0, Turns = 1 };

    Limitation limitType = Limitation::Time;
    int32_t limitation = 0;  // seconds for Time, turns for Turns
    int32_t scoreStar3 = 0;  // the match score of the third star (the full scale of the star bar)
    int32_t scoreStar2 = 0;
    int32_t scoreStar1 = 0;
    std::vector<CollectableQty> rewardsList;        // a win on the first pass through the levels
    std::vector<CollectableQty> rewardsListRepeat;  // a win on a later pass
    std::vector<InGameCollectionSpawner> InGameCollectionData;
    std::vector<CollectableQty> objective;  // up to two collection objectives
    // Part of the format; carried, not interpreted.
    bool canSpawnBall = false;
    bool canSpawnBlock = false;
    int32_t startBalls = 0;
    int32_t startRows = 0;
    std::vector<int32_t> startBlockHealthRange;
    std::vector<int32_t> blocksMovementCtrl;
};

ENG_JSON_ENUM(StageLevelData::Limitation, {StageLevelData::Limitation::Time, "Time"},
              {StageLevelData::Limitation::Turns, "Turns"})
ENG_JSON_DECLARE(StageLevelData);
