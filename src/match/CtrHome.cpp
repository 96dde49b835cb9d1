/*
 * Gives the shared match options their starting values and puts the same values back on reset.
 */
#include "match/CtrHome.h"

#include "engine/core/ResetRegistry.h"

GameMode CtrHome::gameMode = GameMode::Ludo;
bool CtrHome::isBotGame = true;
bool CtrHome::canShowInterstitial = false;

ENG_ON_RESET(CtrHome) {
    CtrHome::gameMode = GameMode::Ludo;
    CtrHome::isBotGame = true;
    CtrHome::canShowInterstitial = false;
}
