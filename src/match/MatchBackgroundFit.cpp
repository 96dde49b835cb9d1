/*
 * Sizes a simple picture to cover its parent and centres it, working the size out again on each
 * update so that a resized parent or a swapped sprite is followed.
 */
#include "match/MatchBackgroundFit.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Image.h"

eng::Vec2 MatchBackgroundFit::CoverSize(eng::Vec2 area, eng::Vec2 picture) {
    if (picture.x <= 0 || picture.y <= 0) return area;
    // The larger ratio wins, so neither side falls short: a 1000x1000 picture over 1920x1080 gets
    // scale 1.92 and becomes 1920x1920.
    const float scale = std::max(area.x / picture.x, area.y / picture.y);
    return {picture.x * scale, picture.y * scale};
}

void MatchBackgroundFit::Fit() {
    eng::Node* n = GetNode();
    const eng::Node* parent = n ? n->Parent() : nullptr;
    if (!parent || !image) return;
    const eng::SpritePtr& sprite = image->GetSprite();
    // With stretched anchors the size delta is not the picture's size, so this flag forces the
    // switch to centre anchors below.
    const bool stretched = n->AnchorMin() == eng::Vec2{0, 0} && n->AnchorMax() == eng::Vec2{1, 1};
    if (!sprite || image->type() != eng::Image::Type::Simple) {
        if (!stretched) n->SetStretch();
        return;
    }
    const eng::Rect area = parent->LocalRect();
    const eng::Vec2 size = CoverSize({area.w, area.h}, sprite->nativeSize);
    // Set only on a change: a frame that changes nothing draws nothing.
    if (stretched || !(n->SizeDelta() == size)) {
        n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        n->SetAnchoredPosition({0, 0});
        n->SetSizeDelta(size);
    }
}
