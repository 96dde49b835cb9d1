/*
 * Binds the platform block's three members to their JSON names.
 */
#include "backend/GamePlatformState.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(GamePlatformState, UpdateHard, UpdateSoft, Maintenance)
