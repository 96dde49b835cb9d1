#pragma once
// An item that can be collected during a level's match, with its spawn odds and cap.
#include <cstdint>

#include "engine/platform/JsonFwd.h"
#include "profile/Collectable.h"

class InGameCollectionSpawner {
public:
    Collectable::Type collectionItem = Collectable::Type::NONE;
    int32_t chances = 0;
    int32_t blockHealthMin = 0;
    int32_t blockHealthMax = 0;
    int32_t collectionCap = 0;
    int32_t collected = 0;
};

ENG_JSON_DECLARE(InGameCollectionSpawner);
