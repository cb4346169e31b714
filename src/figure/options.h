#pragma once

#include <cstdint>

// The switch values: written once by the switch parser (control/), then only read, by the
// figure (all but the delay) and the start-up.
struct Options {
    std::int16_t lineCount = 0;
    std::int16_t multicolor = 0;  // flags: -1 true, 0 false
    std::int16_t varyColors = 0;
    std::int16_t noiseEnabled = 0;
    std::int16_t noiseFrequency = 0;  // 0: a random pitch for every bounce
    std::int16_t lineColor = 0;
    std::int32_t delayCount = 0;

    bool operator==(const Options&) const = default;
};

inline constexpr std::int16_t flagTrue = -1;
inline constexpr std::int16_t flagFalse = 0;

// The one record of the run, for readers.
const Options& options();
// Replaces the record: with the switch parser's result, and once more at start-up.
void setOptions(const Options& values);
