#pragma once
// The output surface: its pixel size, and the canvas in reference pixels that the UI is laid out
// in (1080 x 1920 portrait, widened or heightened to the window's aspect). World (canvas) space has
// its origin at the centre of the screen, x right, y up.
#include "engine/core/Types.h"

namespace eng {

class Screen {
public:
    static constexpr float referenceWidth = 1080;
    static constexpr float referenceHeight = 1920;
    static int width;    // pixels
    static int height;   // pixels
    static float scale;  // pixels per reference pixel
    static Vec2 canvasSize;  // reference pixels
    static Rect safeArea;    // pixels, y down from the top-left like the window

    // Sets the pixel size and recomputes scale and canvas size (and the world roots' size).
    static void SetSize(int widthPx, int heightPx);
    static Vec2 PixelToCanvas(Vec2 px);   // window pixels (y down) -> canvas (y up, centred)
    static Vec2 CanvasToPixel(Vec2 c);
    static void Reset();
};

}  // namespace eng
