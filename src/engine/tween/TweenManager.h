#pragma once
// Plays every tween and sequence (see Tween.h), once per frame after routines and before LateUpdate.
#include <cstddef>

namespace eng {

class TweenManager {
public:
    // scaledDelta = Time::deltaTime, unscaledDelta = Time::unscaledDeltaTime (seconds). Tweens made
    // before this call advance in it; tweens made during it (from callbacks) wait for the next one.
    static void Update(float scaledDelta, float unscaledDelta);
    // Top-level tweens and sequences neither finished nor killed (a sequence counts its parts as one).
    static size_t ActiveCount();
    static void Reset();  // kills everything without callbacks
};

}  // namespace eng
