#pragma once
// Frame time in seconds. The application sets it once per frame: the real delta is clamped to
// maximumDeltaTime, multiplied by speed (--speed), and scaled by timeScale for the game's clock.
namespace eng {

class Time {
public:
    static float deltaTime;           // scaled seconds of this frame
    static float unscaledDeltaTime;   // real seconds of this frame (clamped, times speed)
    static float timeScale;           // set by the game (pause = 0)
    static double time;               // scaled seconds since start
    static double unscaledTime;       // unscaled seconds since start
    static long frameCount;
    static float speed;               // demo and simulation multiplier; never touches timeScale
    static constexpr float maximumDeltaTime = 0.1f;

    // Called by the application at the start of each frame with the measured real delta.
    static void BeginFrame(float realDelta);
    // The same with another cut (seconds): a frame after an idle wait carries the time waited.
    static void BeginFrame(float realDelta, float maxDelta);
    static void Reset();
};

}  // namespace eng
