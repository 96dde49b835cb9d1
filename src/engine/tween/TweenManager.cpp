#include "engine/tween/TweenManager.h"
namespace eng {
void TweenManager::Update(float, float) {}
size_t TweenManager::ActiveCount() { return 0; }
void TweenManager::Reset() {}
}
