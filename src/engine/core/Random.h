#pragma once
// The one seedable source of randomness, so tests and --seed runs repeat exactly.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    static int Int(int minInclusive, int maxExclusive);   // returns min when the range is empty
    static int IntInclusive(int lo, int hi);
    static float Float(float lo, float hi);               // both ends inclusive
    static float Value() { return Float(0.f, 1.f); }
    static bool Chance(float probability) { return Value() < probability; }
    static std::mt19937_64& Engine();
};

}  // namespace eng
