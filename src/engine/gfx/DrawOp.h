#pragma once
// One thing a frame draws, as the widgets describe it: a picture, a filled rect or text placed by
// a node-local rect and the transform from node-local units to target pixels, with the alpha of the
// groups above already multiplied into its colour and the clip in force; or a marker of the
// structure around them (an alpha group, a clip, a cached subtree). Backends turn these into their
// own primitives.
#include <cstdint>

#include "engine/core/Types.h"

namespace eng {

class Node;
class Sprite;

enum class PictureType : uint8_t { Simple, Sliced, Tiled, Filled };
enum class PictureFill : uint8_t { Horizontal, Vertical, Radial360 };

// Target pixels, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

struct DrawOp {
    enum class Kind : uint8_t {
        Picture,     // a sprite (none: a plain rect of the colour) in one of the picture types
        Rect,        // a filled rect of the colour
        Text,        // text laid out in the rect (DrawList::TextOf)
        PushAlpha,   // an alpha group opens: color.a is the alpha everything below is drawn with
        PopAlpha,
        PushClip,    // a rect mask opens: clip is the new clip (the node's rect within the one before)
        PopClip,
        BeginCache,  // a cached subtree: what follows up to its EndCache is kept in a texture over rect
        EndCache,
    };
    Kind kind = Kind::Rect;
    Rect rect;                  // node-local
    Affine transform;           // node-local units -> target pixels
    Color color = Color::White();
    bool clipped = false;       // clip applies
    PixelRect clip;
    const Node* node = nullptr; // the node that emitted it
    uint64_t owner = 0;         // the emitting component (slot and generation): keys per-widget caches

    // Picture
    const Sprite* sprite = nullptr;
    PictureType type = PictureType::Simple;
    PictureFill fill = PictureFill::Horizontal;
    int8_t fillOrigin = 0;      // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: bottom, right, top, left
    bool fillClockwise = true;
    bool greyscale = false;
    float fillAmount = 1;
    Vec2 tileSize{0, 0};        // tiled: reference pixels (the sprite's native size when zero)
    float borderScale = 1;      // sliced: multiplier of the sprite's border

    // Text
    uint32_t text = 0;          // index of its TextDraw in the list
};

}  // namespace eng
