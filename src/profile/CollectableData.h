#pragma once
// How an item kind is shown: its label, category, icon template and localisation keys (a row of
// "Data/UIData").
#include <string>

#include "engine/platform/JsonFwd.h"
#include "profile/Collectable.h"

class CollectableData {
public:
    std::string label;
    Collectable::Type type = Collectable::Type::NONE;
    Collectable::Category category = Collectable::Category::PRIMARY;
    std::string UIIcon;      // icon template name
    std::string LocKeyName;  // localisation key of the name
    std::string LocKeyDesc;  // localisation key of the description
};

ENG_JSON_DECLARE(CollectableData);
