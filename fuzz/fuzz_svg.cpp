// Fuzzes the picture header readers: the root element, its width/height lengths, the viewBox and
// slicing border, and the rewrite of bounding-box gradients. Any text gives a usable size or the
// placeholder; a usable picture rewritten for a pixel size reads back at exactly that size (values
// keep the quotes they stood in, so a single-quoted value may hold a double quote).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { eng::Log::debugEnabled = false; return true; }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::SpritePtr s = eng::Sprite::FromSvgText("fuzz", text);
    if (!s) __builtin_trap();
    if (s->placeholder) return 0;
    const eng::Vec2 n = s->nativeSize;
    if (!(n.x > 0 && n.y > 0 && n.x <= 16384 && n.y <= 16384)) __builtin_trap();
    for (float b : s->border)
        if (b < 0) __builtin_trap();
    const int w = 1 + static_cast<int>(size % 97), h = 1 + static_cast<int>(size % 89);
    const eng::SpritePtr sized = eng::Sprite::FromSvgText("fuzz-sized", s->SvgTextForSize(w, h));
    if (!sized || sized->placeholder) __builtin_trap();
    if (sized->nativeSize.x != static_cast<float>(w) || sized->nativeSize.y != static_cast<float>(h)) __builtin_trap();
    return 0;
}
