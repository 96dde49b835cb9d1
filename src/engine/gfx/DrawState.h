#pragma once
// What a node is drawn with, handed down the walk: its transform to target pixels, its size and
// rect (computed from the parent's size, as Node::LocalRect would), the alpha of the groups above
// and the clip in force.
#include "engine/core/Types.h"
#include "engine/gfx/DrawOp.h"

namespace eng {

struct DrawState {
    Affine full;
    Vec2 size;
    Rect rect;
    float alpha = 1;
    bool clipped = false;
    PixelRect clip;

    bool operator==(const DrawState& o) const {
        return full.a == o.full.a && full.b == o.full.b && full.c == o.full.c && full.d == o.full.d && full.tx == o.full.tx &&
               full.ty == o.full.ty && size == o.size && rect == o.rect && alpha == o.alpha && clipped == o.clipped &&
               (!clipped || clip == o.clip);
    }
};

}  // namespace eng
