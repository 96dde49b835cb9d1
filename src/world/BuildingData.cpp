/*
 * Defines the JSON conversion of one purchasable building, covering its four fields.
 */
#include "world/BuildingData.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(BuildingData, StageBuildingID, currency, cost, qty)
