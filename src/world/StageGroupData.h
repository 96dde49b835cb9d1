#pragma once
// One island of the stage world and the stages it lists. Filled from JSON (backend or asset).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/platform/JsonFwd.h"

// One stage inside a group.
class StageEntry {
public:
    std::string stageName;
    std::string dataFileName;  // carried, not interpreted
    eng::Vec2 islandMapPos;    // position of the stage's button on the stage map
};

class StageGroupData {
public:
    std::vector<StageEntry> stageEntries;  // a stage's index is its position here
    int32_t width = 0;   // island map size
    int32_t height = 0;
    std::string islandImageNormal;   // asset addresses of the island pictures
    std::string islandImageCurrent;
    std::string islandImageLocked;
    std::string pathBGImage;
    std::string assetBundlePath;        // carried, not interpreted
    std::string stageBuildingDataPath;  // carried, not interpreted
};

ENG_JSON_DECLARE(StageEntry);
ENG_JSON_DECLARE(StageGroupData);
