#pragma once

#include <cmath>
#include <cstdint>

#include "devices/line_clip.h"

// The line rasteriser: a line's endpoints rounded to whole pixels, then, once clipped onto
// the screen, its pixels set.

// Coordinates far beyond any screen are refused rather than overflow the clipping.
// Halves go to even. Near the screen this takes no library call: below 2^22 in size,
// adding 1.5 * 2^23 leaves a float with no fraction bits, which rounds as nearbyint does.
inline bool roundToPixel(float v, std::int64_t& out) {
    constexpr float quickLimit = 4194304.0F;
    constexpr float fractionShifter = 12582912.0F;
    constexpr float limit = 1e15F;
    const float magnitude = std::fabs(v);
    if (magnitude < quickLimit) {
        out = static_cast<std::int64_t>((v + fractionShifter) - fractionShifter);
        return true;
    }
    if (!(magnitude < limit))
        return false;
    out = static_cast<std::int64_t>(std::nearbyint(v));
    return true;
}

// Sets the pixels from a to b, both on screen, in a screen of screenWidth x screenHeight
// attributes row by row, from the endpoint with the smaller x along the longer axis;
// returns how many.
int setPixels(std::uint8_t* screen, PixelPoint a, PixelPoint b, std::uint8_t attribute);
