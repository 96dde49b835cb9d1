#pragma once
// One level of a character: level k is entry k of the character's levelData, level 0 first.
#include <cstdint>
#include <vector>

#include "engine/platform/JsonFwd.h"
#include "profile/Collectable.h"

class CharacterLevelData {
public:
    int32_t cost = 0;    // price of upgrading to this level
    int32_t health = 0;  // the level's full health
    int32_t damage = 0;  // damage of one attack
    float attackCooldown = 0.4f;     // seconds between two attacks
    float recoveryPerMinute = 0.4f;  // part of the format
    std::vector<CollectableQty> reqResources;  // items required for this level
    int32_t shipLevelRequired = 0;
};

ENG_JSON_DECLARE(CharacterLevelData);
