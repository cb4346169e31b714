/*
 * One Mersenne Twister feeds every draw, and its seed is stored beside it because the engine
 * cannot report the value it was seeded with.
 */
#include "devices/random.h"

#include <cmath>
#include <random>

namespace {
std::mt19937 generator;
std::uint32_t seed = std::mt19937::default_seed;
bool seedFixed = false;

void restart(std::uint32_t value) {
    seed = value;
    generator.seed(value);
}
}  // namespace

void startRandom(std::optional<std::uint32_t> fixedSeed) {
    seedFixed = fixedSeed.has_value();
    restart(fixedSeed.value_or(std::mt19937::default_seed));
}

void seedRandom(double value) {
    if (seedFixed)
        return;
    // Wraps modulo 2^32, as the unsigned conversion of a 64-bit value does.
    restart(static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llround(value * 100))));
}

std::uint32_t randomSeed() {
    return seed;
}

// Dropping the low 8 bits leaves 24, which a float holds exactly: the largest result is
// 16777215/16777216, so nothing rounds up to 1.
float randomUnit() {
    return static_cast<float>(generator() >> 8) * 0x1p-24F;
}
