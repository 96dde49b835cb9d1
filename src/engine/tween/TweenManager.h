#pragma once
// Advances every running tween and sequence once per frame.
#include <cstddef>

namespace eng {

class TweenManager {
public:
    // scaledDelta = Time::deltaTime, unscaledDelta = Time::unscaledDeltaTime
    static void Update(float scaledDelta, float unscaledDelta);
    static size_t ActiveCount();
    static void Reset();  // kills everything without callbacks
};

}  // namespace eng
