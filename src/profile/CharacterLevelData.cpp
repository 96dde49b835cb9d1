/*
 * Lists the members of one character level for JSON conversion.
 */
#include "profile/CharacterLevelData.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(CharacterLevelData, cost, health, damage, attackCooldown, recoveryPerMinute, reqResources, shipLevelRequired)
