#pragma once
// The display table of the UI ("Data/UIData"): the screen rows and the item display rows. The data
// service loads it; the screen manager and the item lookups read it.
#include <vector>

#include "engine/platform/JsonFwd.h"
#include "profile/CollectableData.h"
#include "profile/ScreenData.h"

class UIData {
public:
    std::vector<ScreenData> screenData;
    std::vector<CollectableData> collectableData;

    // First row with that screen id, or null.
    const ScreenData* GetScreenData(UIManagerTypes::Screen screen) const;

    // First row of that kind, or null.
    const CollectableData* GetCollectableData(Collectable::Type cType) const;
};

ENG_JSON_DECLARE(UIData);
