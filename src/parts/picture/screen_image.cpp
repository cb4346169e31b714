/*
 * Makes the text screen into one attribute per pixel, and packs colours into a window's pixel
 * values.
 */
#include "parts/picture/screen_image.h"

#include <bit>

void paintText(AttributePicture& picture) {
    // The loops write only the text's 400 rows, so the 40 above and 40 below keep this 0.
    picture.fill(0);
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const TextCell cell = textCell(row, column);
            const auto foreground = static_cast<std::uint8_t>(cell.attribute & 0x0F);
            // The mask drops the attribute's top bit: 0xF1 gives foreground 1 on background 7.
            const auto background = static_cast<std::uint8_t>(cell.attribute >> 4 & 0x07);
            const Glyph& glyph = fontGlyphs[cell.code];
            for (int y = 0; y < glyphHeight; ++y) {
                std::uint8_t* pixel =
                    &picture[static_cast<std::size_t>(textTop + (row - 1) * glyphHeight + y) *
                                 screenWidth +
                             static_cast<std::size_t>((column - 1) * glyphWidth)];
                for (int x = 0; x < glyphWidth; ++x)
                    pixel[x] = (glyph[y] << x & 0x80) != 0 ? foreground : background;
            }
        }
    }
}

PixelFormat PixelFormat::ofMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                 std::uint32_t alpha) {
    // A mask's lowest set bit gives the shift and its bit count the width: 0x00FF0000 gives 16 and
    // 8.
    return {std::countr_zero(red), std::countr_zero(green), std::countr_zero(blue), alpha,
            std::popcount(red),    std::popcount(green),    std::popcount(blue)};
}

std::uint32_t PixelFormat::pixel(PaletteColor color) const {
    return pixel(rgb8(color));
}
