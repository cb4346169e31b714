#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/rectangle.h"

// A whole graphics screen as a picture: attributes row by row and the palette they show in.
struct ScreenPicture {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(pixelCount);
    PaletteTable palette{};

    void copyFrom(const std::uint8_t* attributes, const PaletteTable& colors);
    PaletteColor colorAt(std::size_t i) const { return palette[pixels[i]]; }
};

// Whether a pixel shows another colour; with one palette, equal attributes need no look-up.
inline bool colorChanged(const ScreenPicture& before, const ScreenPicture& after, std::size_t i,
                         bool samePalette) {
    if (samePalette && before.pixels[i] == after.pixels[i])
        return false;
    return before.colorAt(i) != after.colorAt(i);
}

// The smallest rectangle holding every pixel whose colour differs between the screens; empty
// when they look the same. Colours are compared, not attributes, so a palette change counts
// wherever it shows.
Rectangle changedRectangle(const ScreenPicture& before, const ScreenPicture& after);
