#pragma once
// The game's two fonts (DejaVu Sans regular and bold), opened once per pixel size and kept.
// Needs no display: text can be measured by tests and headless runs.
#include <SDL_ttf.h>

namespace eng {

class FontCache {
public:
    // The font at this pixel size (at least 1). Null when no font file can be found (logged once).
    static TTF_Font* Get(bool bold, int pixelSize);
    // Closes every font (they reopen on demand).
    static void Clear();
    // Closes them all when many sizes are open; called between frames, never while a font is in use.
    static void Trim();
    static size_t OpenCount();
};

}  // namespace eng
