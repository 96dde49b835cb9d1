#pragma once
// Registers every scene and template of the game, and chooses where a launch starts.
#include <string>

namespace content {
void RegisterAll();
// The scene a launch starts in, read from the data service's profile: a new player (no
// "FTUE_CONTROLS" tag) plays the tutorial match "3_PlayLudo" (the match statics are set for it,
// two seats with Red as the player's); everyone else starts in "2_Home".
std::string StartScene();
}
