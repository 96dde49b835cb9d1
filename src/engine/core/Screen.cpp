/*
 * Derives scale, canvas size and safe area from the pixel size and converts points between window
 * and canvas.
 */
#include "engine/core/Screen.h"

#include <algorithm>

#include "engine/core/World.h"

namespace eng {

int Screen::width = 540;
int Screen::height = 960;
float Screen::scale = 0.5f;
Vec2 Screen::canvasSize{1080, 1920};
Rect Screen::safeArea{0, 0, 540, 960};

void Screen::SetSize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    // The smaller ratio keeps the whole reference area visible: 540 x 1200 gives min(0.5, 0.625) =
    // 0.5 and a 1080 x 2400 canvas.
    scale = std::min(width / referenceWidth, height / referenceHeight);
    canvasSize = {width / scale, height / scale};
    safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    World::SetCanvasSize(canvasSize);
}

Vec2 Screen::PixelToCanvas(Vec2 px) { return {(px.x - width * 0.5f) / scale, (height * 0.5f - px.y) / scale}; }
Vec2 Screen::CanvasToPixel(Vec2 c) { return {width * 0.5f + c.x * scale, height * 0.5f - c.y * scale}; }

void Screen::Reset() { SetSize(540, 960); }

}  // namespace eng
