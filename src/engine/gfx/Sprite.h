#pragma once
// A sprite is a named picture from assets/Sprites (SVG preferred, PNG accepted). Its native size
// comes from the SVG's width/height (or viewBox) or the PNG's pixels. SVGs may carry a slicing
// border as an attribute of the root element: data-border="left bottom right top" (reference px).
// A missing or unreadable sprite logs one error naming the file and draws as a magenta placeholder.
#include <memory>
#include <string>

#include "engine/core/Types.h"

namespace eng {

class Sprite {
public:
    std::string name;
    std::string path;        // file it came from, empty for the placeholder
    bool isSvg = false;
    bool placeholder = false;
    Vec2 nativeSize{64, 64}; // reference pixels
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top for sliced drawing
    std::string svgText;     // kept for rasterising at other sizes
    uint64_t id = 0;         // unique per loaded sprite; keys the renderers' raster caches
    mutable bool rasterFailed = false;  // set (and logged once) when the picture cannot be decoded

    bool HasBorder() const { return border[0] + border[1] + border[2] + border[3] > 0; }

    // The SVG rewritten so that it rasterises stretched to exactly widthPx x heightPx.
    std::string SvgTextForSize(int widthPx, int heightPx) const;

    // Cached by name: "UI/Panel" -> assets/Sprites/UI/Panel.svg
    static std::shared_ptr<Sprite> Load(const std::string& name);
    static std::shared_ptr<Sprite> Placeholder();
    // A sprite from SVG text held in memory (tests, generated art); placeholder when unreadable.
    static std::shared_ptr<Sprite> FromSvgText(const std::string& name, const std::string& svg);
    static void ClearCache();
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
