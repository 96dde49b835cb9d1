#pragma once
// The match's templates: cells, tokens of each colour, the shared-cell selector, the celebration
// burst and the pause popup.

namespace eng { class Node; }

namespace match {
// A shared-cell selector: a turning ring on the cell and a bubble above it with the pawn to pick
// (the "LudoCellSelector" template; the match HUD builds its own four the same way).
void BuildSelector(eng::Node& root);
// Registers them (safe to call more than once).
void RegisterMatchTemplates();
}  // namespace match
