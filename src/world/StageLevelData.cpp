/*
 * Defines the JSON conversion of a level; a member renamed in the class must be renamed here too.
 */
#include "world/StageLevelData.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(StageLevelData, limitType, limitation, scoreStar3, scoreStar2, scoreStar1, rewardsList, rewardsListRepeat,
                InGameCollectionData, objective, canSpawnBall, canSpawnBlock, startBalls, startRows,
                startBlockHealthRange, blocksMovementCtrl)
