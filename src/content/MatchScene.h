#pragma once
// The match scene "3_PlayLudo" (board, seats, HUD, result popup).
#include <functional>

#include "engine/core/Node.h"

class LudoGameManager;

namespace content {
// Registers "3_PlayLudo" with the match's and the UI kit's templates (safe to call more than once).
void RegisterMatchScene();
// Builds the match scene's content under root (what the "3_PlayLudo" scene is made of).
void BuildLudoMatchScene(eng::Node& root);
// The match scene's content with the manager addManager puts on the "Match" node (the Ludo scene's
// LudoGameManager, the Snakes and Ladders scene's SnLGameManager).
void BuildMatchScene(eng::Node& root, const std::function<LudoGameManager*(eng::Node&)>& addManager);
// A four-seat bot game: participants 1-3 are bots 0-2 (tests and tools write it directly).
void WriteFourSeatBotSetup();
}  // namespace content
