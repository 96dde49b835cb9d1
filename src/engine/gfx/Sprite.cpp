#include "engine/gfx/Sprite.h"
namespace eng {
std::shared_ptr<Sprite> Sprite::Load(const std::string& n) { auto s = std::make_shared<Sprite>(); s->name = n; return s; }
std::shared_ptr<Sprite> Sprite::Placeholder() { return std::make_shared<Sprite>(); }
void Sprite::ClearCache() {}
}
