/*
 * Defines the JSON conversions of a stage group and of the entries it lists.
 */
#include "world/StageGroupData.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(StageEntry, stageName, dataFileName, islandMapPos)
ENG_JSON_DEFINE(StageGroupData, stageEntries, width, height, islandImageNormal, islandImageCurrent, islandImageLocked, pathBGImage, assetBundlePath, stageBuildingDataPath)
