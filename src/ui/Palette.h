#pragma once
// The game's shared colours: the UI kit's templates and the match scene draw from this one palette,
// so every screen keeps the same look.
#include "engine/core/Types.h"

namespace Palette {

constexpr eng::Color kIndigo = eng::Color::Hex(0x2E3A78);  // ribbons, headers, secondary buttons
constexpr eng::Color kGreen = eng::Color::Hex(0x43A047);   // go-ahead buttons
constexpr eng::Color kRed = eng::Color::Hex(0xE53935);     // leave, close, warnings
constexpr eng::Color kGold = eng::Color::Hex(0xFFC53D);    // rewards, highlights
constexpr eng::Color kOrange = eng::Color::Hex(0xFB8C00);  // the dice button, "no" answers

// The darker edge shade of a face colour, for outlines and pressed states: white text on it
// reaches well over 4.5 : 1 for every colour above.
constexpr eng::Color EdgeShade(eng::Color face) { return eng::Color(face.r * 0.42f, face.g * 0.42f, face.b * 0.42f, 0.92f); }

}  // namespace Palette
