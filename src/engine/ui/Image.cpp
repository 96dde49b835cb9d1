#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Node.h"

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
    if (spriteAspect > rectAspect) {
        out.h = r.w / spriteAspect;
        out.y = r.y + (r.h - out.h) / 2;
    } else {
        out.w = r.h * spriteAspect;
        out.x = r.x + (r.w - out.w) / 2;
    }
    return out;
}

Rect Image::DrawRect() const { return DrawRectIn(GetNode() ? GetNode()->LocalRect() : Rect{}); }

}  // namespace eng
