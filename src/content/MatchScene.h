#pragma once
// The match scene "3_PlayLudo" (board, seats, HUD, result popup) and an interim "2_Home" with one
// button that starts a four-seat bot match.
#include <functional>

#include "engine/core/Node.h"

class LudoGameManager;

namespace content {
// Registers "3_PlayLudo" with the match's and the UI kit's templates (safe to call more than once).
void RegisterMatchScene();
// Registers the interim "2_Home" unless a "2_Home" is registered already.
void RegisterInterimHomeScene();
// Builds the match scene's content under root (what the "3_PlayLudo" scene is made of).
void BuildLudoMatchScene(eng::Node& root);
// The match scene's content with the manager addManager puts on the "Match" node (the Ludo scene's
// LudoGameManager, the Snakes and Ladders scene's SnLGameManager).
void BuildMatchScene(eng::Node& root, const std::function<LudoGameManager*(eng::Node&)>& addManager);
// The setup the interim home button writes: four seats, participants 1-3 bots 0-2.
void WriteFourSeatBotSetup();
}  // namespace content
