#pragma once
// The Snakes and Ladders match scene "4_PlaySnL": the match scene's board, seats, HUD and result
// popup with the Snakes and Ladders manager, the numbered 10 x 10 board and its snakes and ladders.
#include "engine/core/Node.h"

namespace content {
// Registers "4_PlaySnL" with the match's templates (safe to call more than once).
void RegisterSnLMatchScene();
void BuildSnLMatchScene(eng::Node& root);
}  // namespace content
