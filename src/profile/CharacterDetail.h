#pragma once
// A character's catalogue entry as far as the economy reads it: its name, the currencies of its
// upgrade and revival, and its levels. The catalogue's identity and kind fields, sounds, pictures
// and model come with the character model of the island combat.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/JsonFwd.h"
#include "profile/CharacterLevelData.h"
#include "profile/Collectable.h"

class CharacterDetail {
public:
    std::string cName;  // display name
    std::string cDesc;  // description
    bool isPurchasable = false;
    Collectable::Type currencyUpgrade = Collectable::Type::GOLD;
    Collectable::Type currencyRevive = Collectable::Type::GEMS;
    float costPerHealthUnit = 1.f;
    float speedPerSec = 2.5f;  // walking speed in world units per second
    std::vector<CharacterLevelData> levelData;
};

ENG_JSON_DECLARE(CharacterDetail);
