/*
 * Lists the members of a character's catalogue entry for JSON conversion.
 */
#include "profile/CharacterDetail.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(CharacterDetail, cName, cDesc, isPurchasable, currencyUpgrade, currencyRevive, costPerHealthUnit, speedPerSec, levelData)
