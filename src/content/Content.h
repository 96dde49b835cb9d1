#pragma once
// Registers every scene and template of the game; the game starts in the splash "0_Splash", which
// opens home or, for a new player, the tutorial match (CtrSplash::HomeSceneName).
namespace content {
void RegisterAll();
}
