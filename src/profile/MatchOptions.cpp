/*
 * Holds the running match's mode pointer and clears it on reset.
 */
#include "profile/MatchOptions.h"

#include "engine/core/ResetRegistry.h"

const GameMode* MatchOptions::runningMode = nullptr;

ENG_ON_RESET(MatchOptions) { MatchOptions::RegisterRunning(nullptr); }
