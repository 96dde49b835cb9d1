/*
 * Draws every value from one shared engine, so the same seed and order of calls repeat the same
 * results.
 */
#include "engine/core/Random.h"

namespace eng {

namespace {
uint64_t gSeed = 12345;
std::mt19937_64& Gen() { static std::mt19937_64 g(gSeed); return g; }
}  // namespace

void Random::Seed(uint64_t seed) { gSeed = seed; Gen().seed(seed); }
uint64_t Random::CurrentSeed() { return gSeed; }
std::mt19937_64& Random::Engine() { return Gen(); }

int Random::Int(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Gen());
}

int Random::IntInclusive(int lo, int hi) {
    if (hi < lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi);
    return d(Gen());
}

float Random::Float(float lo, float hi) {
    if (hi <= lo) return lo;
    // 24 random bits over [0, 1] inclusive.
    const uint64_t bits = Gen()() >> 40;
    // The divisor is 16777215, the largest 24-bit value, so the top draw gives exactly 1.
    const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return lo + (hi - lo) * t;
}

}  // namespace eng
