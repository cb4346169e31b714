/*
 * Keeps copies of 16-colour screens and finds the smallest rectangle in which two screens look
 * different. changedRectangle goes row by row: while the palettes match, word-wise searches skip
 * equal attributes, and a table of attribute pairs then decides whether unequal ones really show
 * different colours. Attributes must be below 16, since a pair of them indexes a table of 256
 * entries.
 */
#include "parts/record/screen_changes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// memcpy because p may lie at any address, not just a multiple of 8. Eight bytes must be readable
// there.
std::uint64_t wordAt(const std::uint8_t* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

}  // namespace

void ScreenPicture::copyFrom(const std::uint8_t* attributes, const PaletteTable& colors) {
    std::memcpy(pixels.data(), attributes, pixelCount);
    palette = colors;
}

// The palette is replaced whole, so pixels outside the area show in the new colours too. The area
// is not clipped and must lie on the screen.
void ScreenPicture::copyArea(const ScreenView& from, const Rectangle& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * screenWidth + area.x;
        std::memcpy(&pixels[start], from.pixels + start, static_cast<std::size_t>(area.width));
    }
    palette = from.palette;
}

ColorDifference::ColorDifference(const PaletteTable& before, const PaletteTable& after) {
    for (int b = 0; b < attributeCount; ++b) {
        for (int a = 0; a < attributeCount; ++a)
            table_[static_cast<std::size_t>(b) << 4 | a] = before[b] != after[a];
    }
}

std::size_t firstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t from,
                            std::size_t end) {
    std::size_t i = from;
    // Counts on a little-endian machine, where the lowest set bit lies in the first differing
    // byte: if that is the fourth, there are 24 to 31 trailing zeros, and the division gives 3.
    for (; i + 8 <= end; i += 8) {
        if (const std::uint64_t other = wordAt(a + i) ^ wordAt(b + i); other != 0)
            return i + static_cast<std::size_t>(std::countr_zero(other)) / 8;
    }
    while (i < end && a[i] == b[i])
        ++i;
    return i;
}

std::size_t lastDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t from,
                           std::size_t end) {
    std::size_t i = end;
    // The mirror image, from the high end: with i at 16 and byte 14 the last to differ, 8 to 15
    // leading zeros give 16 - 1 - 1 = 14.
    for (; i >= from + 8; i -= 8) {
        if (const std::uint64_t other = wordAt(a + i - 8) ^ wordAt(b + i - 8); other != 0)
            return i - 1 - static_cast<std::size_t>(std::countl_zero(other)) / 8;
    }
    while (i > from) {
        --i;
        if (a[i] != b[i])
            return i;
    }
    return end;
}

Rectangle changedRectangle(const ScreenView& before, const ScreenView& after,
                           const Rectangle& within) {
    if (within.empty())
        return {};
    const bool samePalette = before.palette == after.palette;
    const ColorDifference difference(before.palette, after.palette);
    int left = screenWidth;
    int right = -1;
    int top = -1;
    int bottom = -1;
    const auto width = static_cast<std::size_t>(within.width);
    for (int y = within.y; y < within.y + within.height; ++y) {
        const std::uint8_t* was =
            before.pixels + static_cast<std::size_t>(y) * screenWidth + within.x;
        const std::uint8_t* now =
            after.pixels + static_cast<std::size_t>(y) * screenWidth + within.x;
        std::size_t first = 0;
        std::size_t last = width - 1;
        if (samePalette) {
            // Equal attributes show equal colours, and most pixels are unchanged.
            first = firstDifference(was, now, 0, width);
            // Two attributes may share a colour, so a differing pair that looks the same is passed
            // over and the search goes on behind it.
            while (first < width && !difference.differs(was[first], now[first]))
                first = firstDifference(was, now, first + 1, width);
            if (first == width)
                continue;
            // The pixel at first is known to look different, so both searches from the right stop
            // there at the latest.
            last = lastDifference(was, now, first, width);
            while (!difference.differs(was[last], now[last]))
                last = lastDifference(was, now, first, last);
        } else {
            // With different palettes even equal attributes may look different, so pixels are
            // looked up one by one.
            while (first < width && !difference.differs(was[first], now[first]))
                ++first;
            if (first == width)
                continue;
            while (!difference.differs(was[last], now[last]))
                --last;
        }
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, within.x + static_cast<int>(first));
        right = std::max(right, within.x + static_cast<int>(last));
    }
    if (top < 0)
        return {};
    // Both edges are inclusive: left 100 and right 109 make a width of 10.
    return {left, top, right - left + 1, bottom - top + 1};
}
