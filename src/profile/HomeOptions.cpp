/*
 * Defines the home screen's shared values; the reset block must repeat the same starting values.
 */
#include "profile/HomeOptions.h"

#include "engine/core/ResetRegistry.h"

GameMode HomeOptions::gameMode = GameMode::Ludo;
bool HomeOptions::isBotGame = true;
bool HomeOptions::canShowInterstitial = false;

ENG_ON_RESET(HomeOptions) {
    HomeOptions::gameMode = GameMode::Ludo;
    HomeOptions::isBotGame = true;
    HomeOptions::canShowInterstitial = false;
}
