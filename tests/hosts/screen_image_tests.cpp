/*
 * Paints the simulated screen into a 32-bit image and checks single pixels against fixed colours,
 * in graphics mode through the changeable palette and in text mode through the font and the
 * standard colours. Each painting test resets the platform and sets the mode before it draws. The
 * last test reads the font table alone.
 */
#include <gtest/gtest.h>

#include "hosts/screen_image.h"
#include "support/test_platform.h"

namespace {

TEST(ScreenImage, ThePaletteColoursEveryPixelAtPresentation) {
    resetPlatform();
    setGraphicsMode();
    drawLine(0, 0, 639, 0, 7);
    drawLine(0, 479, 639, 479, 7);
    ScreenImage image;
    paintGraphics(image);
    ASSERT_EQ(image.size(), pixelCount);
    EXPECT_EQ(image[0], 0xFFAAAAAAU);
    EXPECT_EQ(image[1 * screenWidth + 5], 0xFF000000U);

    // 6-bit components become (c * 255 + 31) / 63: 63, 21, 1 give 255, 85, 4.
    setPaletteEntry(7, paletteColor(63, 21, 1));
    // Nothing is drawn again: the stored pixels still hold 7, and only this second paint looks up
    // the new entry.
    paintGraphics(image);
    for (int x = 0; x < screenWidth; ++x) {
        ASSERT_EQ(image[x], 0xFFFF5504U) << x;
        ASSERT_EQ(image[(screenHeight - 1) * screenWidth + x], 0xFFFF5504U) << x;
    }
}

std::uint32_t imagePixel(const ScreenImage& image, int x, int y) {
    return image[static_cast<std::size_t>(y) * screenWidth + x];
}

TEST(ScreenImage, TextCellsShowTheirGlyphsInTheStandardColours) {
    resetPlatform();
    setGraphicsMode();
    setPaletteEntry(12, paletteColor(0, 63, 0));  // the graphics palette does not colour text
    setTextMode();
    moveCursor(25, 79);
    setTextColor(12, 1);
    printText("A");
    ScreenImage image;
    paintText(image);

    // Row 25, column 79 of 640 x 400 cells centred in 640 x 480.
    const int left = 78 * glyphWidth;
    // Rows and columns count from 1, so 24 rows lie above: 40 + 24 * 16 = 424, and the cell ends
    // at 440.
    const int top = textTop + 24 * glyphHeight;
    ASSERT_EQ(top + glyphHeight, 440);
    int lit = 0;
    for (int y = 0; y < glyphHeight; ++y) {
        for (int x = 0; x < glyphWidth; ++x) {
            // Bit 7 is the leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01.
            const bool set = (fontGlyphs['A'][y] << x & 0x80) != 0;
            lit += set;
            ASSERT_EQ(imagePixel(image, left + x, top + y), set ? 0xFFFF5555U : 0xFF0000AAU)
                << x << ", " << y;
        }
    }
    // A blank glyph would pass the loop with background alone, so some pixels must be lit.
    EXPECT_GT(lit, 10);
    EXPECT_EQ(imagePixel(image, left - 1, top), 0xFF000000U) << "the blank before it";
    EXPECT_EQ(imagePixel(image, left, top - 1), 0xFF000000U) << "the row above";
    EXPECT_EQ(imagePixel(image, 0, 0), 0xFF000000U) << "the band above the cells";
    EXPECT_EQ(imagePixel(image, left, 479), 0xFF000000U) << "the band below the cells";
}

TEST(ScreenImage, TheFontHoldsCodePage437) {
    const Glyph blank{};
    Glyph full;
    full.fill(0xFF);
    Glyph lowerHalf{};
    std::fill(lowerHalf.begin() + 8, lowerHalf.end(), 0xFF);
    Glyph leftHalf;
    leftHalf.fill(0xF0);
    const struct {
        unsigned char code;
        Glyph glyph;
    } cases[] = {{0, blank},  {32, blank},      {255, blank},
                 {219, full}, {220, lowerHalf}, {221, leftHalf}};
    for (const auto& c : cases)
        EXPECT_EQ(fontGlyphs[c.code], c.glyph) << int{c.code};
    EXPECT_NE(fontGlyphs[1], blank) << "the control range shows its glyphs";
    EXPECT_NE(fontGlyphs['A'], fontGlyphs['B']);
}

}  // namespace
