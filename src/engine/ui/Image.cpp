/*
 * Turns an image's sprite, colour and fill settings into a single draw op for the emitter. The
 * setters here compare first and call MarkChanged after a real change. EmitDraw starts from the
 * rect in the emitter's state, narrows it with DrawRectIn, then adds either a plain rect or a
 * picture; DrawRect runs the same maths on the node's local rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/gfx/DrawEmitter.h"

namespace eng {

void Image::SetSprite(SpritePtr s) {
    if (s == sprite) return;
    sprite = std::move(s);
    MarkChanged();
}

void Image::SetSprite(const std::string& n) { SetSprite(n.empty() ? nullptr : Sprite::Load(n)); }

void Image::SetNativeSize() {
    if (!sprite || !GetNode()) return;
    GetNode()->SetSize(sprite->nativeSize);
}

void Image::SetFillAmount(float f) {
    f = std::clamp(f, 0.f, 1.f);
    if (f == fillAmount) return;
    fillAmount = f;
    MarkChanged();
}

Rect Image::DrawRectIn(const Rect& r) const {
    if (!preserveAspect || !sprite || (imageType != Type::Simple && imageType != Type::Filled)) return r;
    const Vec2 n = sprite->nativeSize;
    if (n.x <= 0 || n.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    const float spriteAspect = n.x / n.y, rectAspect = r.w / r.h;
    Rect out = r;
    // The rect keeps its tighter side and is centred along the other. A 200x100 sprite in a
    // 100x100 rect has aspect 2 against 1, so the height becomes 50 and y moves by 25.
    if (spriteAspect > rectAspect) {
        out.h = r.w / spriteAspect;
        out.y = r.y + (r.h - out.h) / 2;
    } else {
        out.w = r.h * spriteAspect;
        out.x = r.x + (r.w - out.w) / 2;
    }
    return out;
}

void Image::EmitDraw(DrawEmitter& out) const {
    const Rect r = DrawRectIn(out.State().rect);
    if (r.w <= 0 || r.h <= 0) return;
    const uint64_t owner = DrawEmitter::KeyOf(*this);
    const bool grey = material == Material::Greyscale;
    // A filled image without a sprite still goes out as a picture, with a null sprite, because
    // AddRect takes no fill settings.
    if (!sprite && imageType != Type::Filled) {
        Color c = color;
        // AddRect takes no greyscale flag either, so the colour itself is converted.
        if (grey) {
            const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
            c = {l, l, l, c.a};
        }
        out.AddRect(r, c, owner);
        return;
    }
    DrawOp& op = out.AddPicture(sprite.get(), color, r, owner);
    op.greyscale = grey;
    op.type = static_cast<PictureType>(imageType);
    op.fill = method == FillMethod::Horizontal ? PictureFill::Horizontal
              : method == FillMethod::Vertical ? PictureFill::Vertical
                                               : PictureFill::Radial360;
    op.fillOrigin = static_cast<int8_t>(std::clamp(fillOrigin, 0, 3));
    op.fillClockwise = fillClockwise;
    op.fillAmount = fillAmount;
    op.tileSize = tileSize;
    op.borderScale = pixelsPerUnitMultiplier;
}

Rect Image::DrawRect() const { return DrawRectIn(GetNode() ? GetNode()->LocalRect() : Rect{}); }

}  // namespace eng
