#include "engine/ui/Image.h"
#include "engine/core/Node.h"
namespace eng {
void Image::SetSprite(SpritePtr s) { sprite = std::move(s); MarkChanged(); }
void Image::SetSprite(const std::string& n) { SetSprite(n.empty() ? nullptr : Sprite::Load(n)); }
void Image::SetNativeSize() {}
void Image::SetFillAmount(float f) { fillAmount = f; MarkChanged(); }
Rect Image::DrawRect() const { return GetNode() ? GetNode()->LocalRect() : Rect{}; }
}
