#include "parts/record/screen_changes.h"

#include <algorithm>
#include <cstring>

void ScreenPicture::copyFrom(const std::uint8_t* attributes, const PaletteTable& colors) {
    std::memcpy(pixels.data(), attributes, pixelCount);
    palette = colors;
}

Rectangle changedRectangle(const ScreenPicture& before, const ScreenPicture& after) {
    const bool samePalette = before.palette == after.palette;
    int left = screenWidth;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < screenHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * screenWidth;
        // Most rows of a sample are untouched; with one palette they compare as bytes.
        if (samePalette && std::memcmp(&before.pixels[row], &after.pixels[row], screenWidth) == 0) {
            continue;
        }
        int first = 0;
        while (first < screenWidth && !colorChanged(before, after, row + first, samePalette))
            ++first;
        if (first == screenWidth)
            continue;
        int last = screenWidth - 1;
        while (!colorChanged(before, after, row + last, samePalette))
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}
