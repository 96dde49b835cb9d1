#pragma once
// Base of everything that draws (Image, Label) and of what pointer raycasts hit. Each emits its
// own draw ops (Drawable::EmitDraw).
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/gfx/Drawable.h"

namespace eng {

class Graphic : public Component, public Drawable {
    ENG_CLASS(Graphic, Component)
public:
    Color Colour() const { return color; }
    void SetColor(Color c) { if (!(c == color)) { color = c; MarkChanged(); } }
    float Alpha() const { return color.a; }
    void SetAlpha(float a) { SetColor(color.WithAlpha(a)); }
    bool raycastTarget = true;  // whether pointer raycasts hit this graphic's rect

protected:
    Color color = Color::White();
};

}  // namespace eng
