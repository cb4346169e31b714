#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/display.h"
#include "devices/rectangle.h"

// A graphics screen as it is compared: attributes row by row and the palette they show in.
struct ScreenView {
    const std::uint8_t* pixels;
    const PaletteTable& palette;
};

// A whole graphics screen kept as a picture.
struct ScreenPicture {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(pixelCount);
    PaletteTable palette{};

    void copyFrom(const std::uint8_t* attributes, const PaletteTable& colors);
    // The pixels of the area and the palette, from another screen.
    void copyArea(const ScreenView& from, const Rectangle& area);
    PaletteColor colorAt(std::size_t i) const { return palette[pixels[i]]; }
    ScreenView view() const { return {pixels.data(), palette}; }
};

// Whether an attribute of one screen shows another colour than an attribute of the other,
// for every pair, so that comparing a pixel is one look-up.
class ColorDifference {
  public:
    ColorDifference(const PaletteTable& before, const PaletteTable& after);
    bool differs(std::uint8_t before, std::uint8_t after) const {
        return table_[pairOf(before, after)];
    }
    static std::size_t pairOf(std::uint8_t before, std::uint8_t after) {
        return std::size_t{before} << 4 | after;
    }
    bool differsAt(std::size_t pair) const { return table_[pair]; }

  private:
    std::array<bool, std::size_t{attributeCount} * attributeCount> table_{};
};

// Where two rows of attributes first and last differ, between `from` and `end`; `end` when
// they do not. A machine word at a time: most of a sample's pixels are unchanged.
std::size_t firstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t from,
                            std::size_t end);
std::size_t lastDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t from,
                           std::size_t end);

// The smallest rectangle holding every pixel whose colour differs between the screens,
// looked for inside `within` (outside it they must not differ); empty when they look the
// same. Colours are compared, not attributes, so a palette change counts wherever it shows.
Rectangle changedRectangle(const ScreenView& before, const ScreenView& after,
                           const Rectangle& within);
