/*
 * Defines the JSON conversion of a collectable's spawn settings, running count included.
 */
#include "world/InGameCollectionSpawner.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(InGameCollectionSpawner, collectionItem, chances, blockHealthMin, blockHealthMax, collectionCap, collected)
