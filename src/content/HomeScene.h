#pragma once
// The home scene ("2_Home"): the board game switch (Ludo / Snakes and Ladders), the two ways into
// the match setup (against the computer, with friends on this device) and the currency bar.
#include "profile/MatchEnums.h"

namespace eng { class Node; }

namespace content {

void RegisterHomeScene();
void BuildHomeScene(eng::Node& root);

// Picks the board game of the next match (CtrHome::gameMode), shows it on the switch and, when
// showNotification, says so in a toast ("Ludo Selected!", "Snakes & Ladders Selected!").
void SetHomeGameMode(GameMode mode, bool showNotification);

// Runs once each time the home has loaded (the frame after its objects exist): shows the chosen
// game and the currency bar. What should happen on arriving home goes here.
void OnHomeArrived();

}  // namespace content
