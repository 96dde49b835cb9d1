#pragma once
// One building that can be bought on a stage.
#include <cstdint>

#include "engine/platform/JsonFwd.h"
#include "profile/Collectable.h"

class BuildingData {
public:
    int32_t StageBuildingID = 0;  // the building's ID in the building catalogue
    Collectable::Type currency = Collectable::Type::GOLD;  // what it is paid with
    int32_t cost = 500;                                    // price in that currency
    int32_t qty = 1;
};

ENG_JSON_DECLARE(BuildingData);
