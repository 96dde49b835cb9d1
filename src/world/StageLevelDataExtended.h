#pragma once
// A level as callers receive it for a running level number: the level's fields plus where that
// number falls in the passes through the stage's levels.
#include <cstdint>
#include <vector>

#include "world/StageLevelData.h"

class StageLevelDataExtended : public StageLevelData {
public:
    int32_t playIteration = 0;     // full passes through the stage's levels before this level number
    int32_t actualStageLevel = 0;  // index of the level inside the stage's levels

    // The first-pass rewards on the first pass, the repeat rewards after it.
    const std::vector<CollectableQty>& GetRewardData() const {
        return playIteration <= 0 ? rewardsList : rewardsListRepeat;
    }

    static StageLevelDataExtended CreateFrom(const StageLevelData& level, int32_t playIteration, int32_t actualStageLevel) {
        StageLevelDataExtended e;
        static_cast<StageLevelData&>(e) = level;
        e.playIteration = playIteration;
        e.actualStageLevel = actualStageLevel;
        return e;
    }
    // A copy of the level with both extra fields 0.
    static StageLevelDataExtended CreateNewFrom(const StageLevelData& level) { return CreateFrom(level, 0, 0); }
};
