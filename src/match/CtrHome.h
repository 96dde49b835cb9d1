#pragma once
// The home controller's class-wide values that the match reads and writes (gameMode, isBotGame,
// canShowInterstitial and InterfaceType, from HomeOptions). The home scene's controller itself
// comes with the home screen.
#include "profile/HomeOptions.h"

class CtrHome : public HomeOptions {
public:
};
