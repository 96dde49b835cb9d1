/*
 * Advances the game's clocks by one frame from a measured delta and restores their starting
 * values.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::timeScale = 1;
double Time::time = 0;
double Time::unscaledTime = 0;
long Time::frameCount = 0;
float Time::speed = 1;

void Time::BeginFrame(float realDelta) { BeginFrame(realDelta, maximumDeltaTime); }

void Time::BeginFrame(float realDelta, float maxDelta) {
    // With a cut of 0.1, a 0.5 s hitch counts as 0.1. A negative cut becomes 0, because std::clamp
    // needs low <= high.
    const float clamped = std::clamp(realDelta, 0.f, std::max(0.f, maxDelta));
    unscaledDeltaTime = clamped * speed;
    deltaTime = unscaledDeltaTime * std::max(0.f, timeScale);
    time += deltaTime;
    unscaledTime += unscaledDeltaTime;
    ++frameCount;
}

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    time = unscaledTime = 0;
    frameCount = 0;
    speed = 1;
}

}  // namespace eng
