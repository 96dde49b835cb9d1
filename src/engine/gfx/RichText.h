#pragma once
// The rich-text subset labels read: <color=#RGB|#RRGGBB|#RRGGBBAA> and <color #...>, <size=N>, <b>,
// and their closers. A closer ends the innermost open tag of its kind, unclosed tags end with the
// text, unknown tags print as text. Runs of equal style are merged.
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

struct RichRun {
    std::string text;   // UTF-8
    Color color;
    float size;
    bool bold;
    bool hasColor = false;  // the run sets its own colour (else the label's)
};

std::vector<RichRun> ParseRichText(const std::string& text, Color baseColor, float baseSize, bool baseBold);

}  // namespace eng
