#pragma once
// The home screen's class-wide values that the match setup, the match, the results and the profile
// read and write across scene changes, and the home screen's button sets. They live with the data
// so the profile can read them; CtrHome takes them from this base (CtrHome::gameMode and so on).
#include <cstdint>

#include "profile/MatchEnums.h"

class HomeOptions {
public:
    // Which set of home buttons is shown (the combat result asks for one).
    enum class InterfaceType : int32_t { None = 0, Normal = 1, NormalWithAttack = 2, GuestIsland = 3 };

    static GameMode gameMode;          // the board game the next match uses
    static bool isBotGame;             // the current (or last) match has a bot seat
    static bool canShowInterstitial;   // an interstitial advert is due at the next home entry
};
