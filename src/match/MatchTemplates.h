#pragma once
// The match's templates: cells, tokens of each colour and token set, the shared-cell selector, the
// celebration burst and the pause popup.
#include <string>

#include "profile/MatchEnums.h"

namespace eng { class Node; }

namespace match {
// A shared-cell selector: a turning ring on the cell and a bubble above it with the pawn to pick
// (the "LudoCellSelector" template; the match HUD builds its own four the same way).
void BuildSelector(eng::Node& root);
// Registers them (safe to call more than once).
void RegisterMatchTemplates();

// Registers a token template drawing `picture` for a seat colour, with the colour's shape mark
// centred `headY` reference pixels of the 120 x 150 pawn picture from its top (the head's centre).
void RegisterTokenTemplate(const std::string& name, const std::string& picture, LudoColor color, float headY);
// The pawn picture of a registered token template (empty for any other name).
std::string TokenTemplatePicture(const std::string& templateName);
// The shape mark of a seat colour: a circle for Red, a square for Green, a triangle for Blue and a
// diamond for Yellow ("Tokens/MarkCircle" ...).
std::string ShapeMarkPicture(LudoColor color);
}  // namespace match
