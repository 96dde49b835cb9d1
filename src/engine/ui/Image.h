#pragma once
// Draws a sprite in the node's rect, tinted by colour.
#include "engine/gfx/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Image : public Graphic {
    ENG_CLASS(Image, Graphic)
public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    enum class Material : int32_t { Default = 0, Greyscale = 1 };

    Image() = default;
    explicit Image(const std::string& spriteName) { SetSprite(spriteName); }

    void SetSprite(SpritePtr s);
    void SetSprite(const std::string& spriteName);  // empty name: no sprite (a plain rect of the colour)
    const SpritePtr& GetSprite() const { return sprite; }
    void SetNativeSize();

    Type type() const { return imageType; }
    void SetType(Type t) { if (t != imageType) { imageType = t; MarkChanged(); } }
    FillMethod fillMethod() const { return method; }
    void SetFillMethod(FillMethod m) { if (m != method) { method = m; MarkChanged(); } }
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float f);
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool on) { if (on != preserveAspect) { preserveAspect = on; MarkChanged(); } }
    Material GetMaterial() const { return material; }
    void SetMaterial(Material m) { if (m != material) { material = m; MarkChanged(); } }
    // Tiled: size of one tile in reference pixels (the sprite's native size when zero).
    Vec2 tileSize{0, 0};
    // Sliced: multiplier of the border (a smaller panel keeps proportionate corners).
    float pixelsPerUnitMultiplier = 1;

    // The rect actually covered after preserve-aspect (node-local space).
    Rect DrawRect() const;
    // The same for a given node rect (the renderer passes the rect it computed).
    Rect DrawRectIn(const Rect& nodeRect) const;

    void EmitDraw(DrawEmitter& out) const override;

private:
    SpritePtr sprite;
    Type imageType = Type::Simple;
    FillMethod method = FillMethod::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;
    Material material = Material::Default;
};

}  // namespace eng
