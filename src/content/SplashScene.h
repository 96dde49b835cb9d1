#pragma once
// The splash scene "0_Splash": the game's logo over the backdrop, the loading bar and the player's
// name and id, driven by CtrSplash; registers the launch's popups too.
namespace content {
void RegisterSplashScene();
}
