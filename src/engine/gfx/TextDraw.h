#pragma once
// What a text op shows: the text and every style its picture depends on (its alpha is the op's).
#include <string>

#include "engine/core/Types.h"

namespace eng {

struct TextDraw {
    std::string text;
    float fontSize = 32;        // reference pixels
    bool bold = false;
    int align = 4;              // row = align / 3 (upper, middle, lower), column = align % 3
    bool wrap = true;
    bool rich = true;
    bool autoSize = false;
    float minFontSize = 18;
    float lineSpacing = 1;
    Color color = Color::White();  // alpha ignored: the op's colour carries it
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;     // reference pixels
    int visibleCharacters = -1; // -1: all

    bool operator==(const TextDraw&) const = default;
};

}  // namespace eng
