#pragma once
// Lays out (rich) text once: runs split into words, greedy word wrap within the box width, lines
// aligned in the box. The result is independent of how many characters are revealed, so text typed
// out letter by letter never moves. Pixel units, y down from the box's top-left corner.
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

struct TextLayoutParams {
    std::string text;
    bool rich = true;
    Color color = Color::White();
    float fontSize = 32;       // reference pixels
    bool bold = false;
    float pixelsPerUnit = 1;   // pixels per reference pixel (Screen::scale)
    float boxWidth = 0;        // pixels: wrapping width and alignment box
    float boxHeight = 0;       // pixels
    bool wrap = true;
    bool autoSize = false;     // shrink (down to minFontSize) until the text fits the box
    float minFontSize = 18;    // reference pixels
    float lineSpacing = 1;     // multiple of the font's line height
    int align = 4;             // Label::Align: row = align / 3 (upper, middle, lower), column = align % 3
};

// A piece of one line in one style, drawn with one text render.
struct TextSegment {
    std::string text;     // UTF-8
    bool bold = false;
    int pixelSize = 1;    // font size, pixels
    Color color;
    int x = 0, y = 0;     // pixels from the box's top-left, y down
    int w = 0, h = 0;
    int firstChar = 0;    // index of its first character among the visible characters
    int charCount = 0;
};

struct TextLayout {
    std::vector<TextSegment> segments;
    float width = 0, height = 0;  // pixels the text covers
    float fontScale = 1;          // autoSize's factor on every size
    int charCount = 0;            // visible characters (tags excluded; line breaks count)
    int lineCount = 0;
    bool fontMissing = false;     // no font: nothing to draw

    static TextLayout Build(const TextLayoutParams& params);
    // Rect (box pixels) of each visible character by index; zero width for line breaks and the
    // spaces dropped where a line wraps.
    std::vector<Rect> CharacterRects() const;

    static int CountCharacters(const std::string& utf8);
    // Byte length of the first n code points.
    static size_t PrefixBytes(const std::string& utf8, int n);
};

}  // namespace eng
