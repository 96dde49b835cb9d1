/*
 * Clamps, interpolates, rounds and wraps numbers through static functions that keep no state.
 */
#pragma once
// Small numeric helpers. Rounding follows the game's rule: halves go to the even neighbour.
#include <algorithm>
#include <cmath>

namespace eng {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    // The upper bound is applied last, so hi wins if lo is greater than hi.
    static float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
    static int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
    static float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends return 0 to avoid dividing by zero. Reversed ends work: from 10 to 0, the value 3
    // gives -7 / -10 = 0.7.
    static float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
    // The tolerance grows with the larger magnitude above 1: near 1000 it is about 0.01.
    static bool Approximately(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.f, std::max(std::fabs(a), std::fabs(b))); }
    // Round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
    static double RoundHalfEven(double v) { return v - std::floor(v) == 0.5 ? 2.0 * std::round(v / 2.0) : std::round(v); }
    static int RoundToInt(double v) { return static_cast<int>(RoundHalfEven(v)); }
    static float Round(float v) { return static_cast<float>(RoundHalfEven(v)); }
    static int FloorToInt(double v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(double v) { return static_cast<int>(std::ceil(v)); }
    // Floor makes negative input wrap upward: t = -1 with length 3 gives 2.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, already on the way back.
    static float PingPong(float t, float length) { t = Repeat(t, length * 2); return length - std::fabs(t - length); }
};

}  // namespace eng
