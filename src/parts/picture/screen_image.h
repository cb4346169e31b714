#pragma once

#include <array>
#include <cstdint>

#include "devices/display.h"
#include "devices/text.h"
#include "parts/picture/font.h"

// A picture of the 640 x 480 screen: an attribute per pixel, row by row.
using AttributePicture = std::array<std::uint8_t, pixelCount>;

// How a window stores a pixel in up to 32 bits: components of these widths at these
// shifts, alpha bits set.
struct PixelFormat {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t alphaMask = 0xFF000000U;
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;

    // The format whose components are the set bits of these masks.
    static PixelFormat ofMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                               std::uint32_t alpha);
    std::uint32_t pixel(PaletteColor color) const;
    std::uint32_t pixel(Rgb8 color) const {
        // Each 8-bit component in as many bits as it has, rounded to the nearest.
        const auto component = [](std::uint8_t value, int bits) {
            return (value * ((1U << bits) - 1) + 127) / 255;
        };
        return alphaMask | component(color.red, redBits) << redShift |
               component(color.green, greenBits) << greenShift |
               component(color.blue, blueBits) << blueShift;
    }
    bool operator==(const PixelFormat&) const = default;
};

// The text screen's cells as a picture in the standard palette (foreground 0-15,
// background 0-7), 640 x 400 centred in the same area.
inline constexpr int textTop = (screenHeight - textRows * glyphHeight) / 2;
void paintText(AttributePicture& picture);
