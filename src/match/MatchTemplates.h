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

// Registers a token template drawing `picture` for a seat colour, or its marked variant (see
// MarkedTokenPicture) while the seat shapes are on.
void RegisterTokenTemplate(const std::string& name, const std::string& picture, LudoColor color);
// The pawn picture of a registered token template (empty for any other name).
std::string TokenTemplatePicture(const std::string& templateName);
// The shape a seat colour carries on its pawns' heads: "Circle" for Red, "Square" for Green,
// "Triangle" for Blue and "Diamond" for Yellow.
std::string ShapeMarkName(LudoColor color);
// The pawn picture with the colour's shape on its head: the picture's name followed by the
// shape's ("Tokens/GlossyRed" -> "Tokens/GlossyRedCircle").
std::string MarkedTokenPicture(const std::string& picture, LudoColor color);
}  // namespace match
