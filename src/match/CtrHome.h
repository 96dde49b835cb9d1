#pragma once
// The home controller's class-wide values that the match reads and writes. The home scene's
// controller itself comes with the home screen; these statics exist already so the match and the
// setup can hand values across the scene change.
#include "match/MatchEnums.h"

class CtrHome {
public:
    static GameMode gameMode;          // the board game the next match uses
    static bool isBotGame;             // the current (or last) match has a bot seat
    static bool canShowInterstitial;   // an interstitial advert is due at the next home entry
};
