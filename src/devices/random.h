#pragma once

#include <cstdint>
#include <optional>

// Seeds the generator once for the whole run. With a fixed seed, seedRandom leaves the
// sequence alone, so a run can be repeated exactly.
void startRandom(std::optional<std::uint32_t> fixedSeed);

// Restarts the sequence from a number (the time of day at start-up).
void seedRandom(double value);

// The seed the sequence last started from.
std::uint32_t randomSeed();

// Next number of a uniform sequence, 0 <= r < 1, with 24 bits exact in single precision.
float randomUnit();
