/*
 * Turns the graphics screen's attributes or the text screen's cells into opaque 32-bit pixels.
 * Both painters size the caller's image themselves and overwrite all of it, so it may come in
 * empty or hold an older picture.
 */
#include "hosts/screen_image.h"

#include "hosts/snapshot.h"

namespace {

std::uint32_t argb(PaletteColor color) {
    return 0xFF000000U | static_cast<std::uint32_t>(eightBitComponent(redOf(color))) << 16 |
           static_cast<std::uint32_t>(eightBitComponent(greenOf(color))) << 8 |
           static_cast<std::uint32_t>(eightBitComponent(blueOf(color)));
}

}  // namespace

void paintGraphics(ScreenImage& image) {
    image.resize(pixelCount);
    // The palette is converted once per picture, leaving one table lookup for each pixel.
    std::uint32_t colors[attributeCount];
    for (int a = 0; a < attributeCount; ++a)
        colors[a] = argb(paletteEntry(a));
    const std::uint8_t* pixels = framebuffer();
    for (std::size_t i = 0; i < pixelCount; ++i)
        image[i] = colors[pixels[i]];
}

void paintText(ScreenImage& image) {
    // This also blackens the bands that no cell covers, 40 lines above the text and 40 below.
    image.assign(pixelCount, argb(standardPalette()[0]));
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const TextCell cell = textCell(row, column);
            const std::uint32_t foreground = argb(standardPalette()[cell.attribute & 0x0F]);
            // Bit 7 is dropped: attribute 0x9F gives foreground 15 on background 1, not 9.
            const std::uint32_t background = argb(standardPalette()[cell.attribute >> 4 & 0x07]);
            const Glyph& glyph = fontGlyphs[cell.code];
            for (int y = 0; y < glyphHeight; ++y) {
                std::uint32_t* pixel =
                    &image[static_cast<std::size_t>(textTop + (row - 1) * glyphHeight + y) *
                               screenWidth +
                           static_cast<std::size_t>((column - 1) * glyphWidth)];
                for (int x = 0; x < glyphWidth; ++x)
                    pixel[x] = (glyph[y] << x & 0x80) != 0 ? foreground : background;
            }
        }
    }
}
