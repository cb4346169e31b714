/*
 * Checks that a window shows the screen's attributes in the palette's colours at any size, and
 * that no more is painted than changed. Drawing goes to the framebuffer, and a ScreenPainter turns
 * it, the palette and the changed rows into rectangles of its target. paint writes the pixels
 * itself, while changes only names the rectangles, which paintRect then fills in a buffer of the
 * caller's. retarget has to come first, and after it the next pass covers the whole picture.
 * plainPicture works out the same result the slow way as the reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "parts/picture/screen_painter.h"
#include "support/allocation_count.h"
#include "support/test_host.h"

// Stands outside the unnamed namespace because GoogleTest finds it through the type of its
// argument; a failed comparison then reads like "62 x 2 at 40, 20" instead of raw bytes.
void PrintTo(const Rectangle& r, std::ostream* out) {
    *out << r.width << " x " << r.height << " at " << r.x << ", " << r.y;
}

namespace {

// A window's pixels in a buffer, with a pitch wider than a row, as a window's may be.
struct Window {
    // The odd filling makes a pixel that was not painted differ from black. The target points into
    // this object's own vector, so a copied Window would still paint into the first one's pixels.
    Window(int width, int height, PixelFormat format = {})
        : pixels(static_cast<std::size_t>(width + 7) * height, 0x12345678U) {
        target = {pixels.data(), width, height, width + 7, format};
    }
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * target.pitch + x];
    }
    std::vector<std::uint32_t> pixels;
    PixelTarget target;
};

// The window's pixels worked out pixel by pixel as the plain reference: black around the
// screen's area; in it, at a whole factor, the screen pixel each falls on, and in an area
// smaller than the screen, the rounded mean of the screen pixels that fall in each.
std::vector<std::uint32_t> plainPicture(const PixelTarget& t, const std::uint8_t* picture,
                                        const PaletteTable& palette) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(t.width) * t.height,
                                      t.format.pixel(0));
    const Rectangle area = screenArea(t.width, t.height);
    if (area.empty())
        return pixels;
    struct Sum {
        std::uint32_t red = 0, green = 0, blue = 0, count = 0;
    };
    std::vector<Sum> sums(static_cast<std::size_t>(area.width) * area.height);
    // An enlarged picture is walked by the pixels of the area, each taking one screen pixel: at
    // 1280 wide, column 5 shows 5 * 640 / 1280 = 2. A reduced one is walked by the screen's
    // pixels, each added to the area pixel it falls in: at 320 x 240, four go into each. Either
    // way every area pixel gets at least one, so the count divided by below is not zero.
    const bool whole = area.width >= screenWidth;
    for (int y = 0; y < (whole ? area.height : screenHeight); ++y) {
        for (int x = 0; x < (whole ? area.width : screenWidth); ++x) {
            const int sx = whole ? x * screenWidth / area.width : x;
            const int sy = whole ? y * screenHeight / area.height : y;
            const int ax = whole ? x : x * area.width / screenWidth;
            const int ay = whole ? y : y * area.height / screenHeight;
            const Rgb8 c = rgb8(palette[picture[sy * screenWidth + sx]]);
            Sum& sum = sums[static_cast<std::size_t>(ay) * area.width + ax];
            sum.red += c.red;
            sum.green += c.green;
            sum.blue += c.blue;
            ++sum.count;
        }
    }
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const Sum& sum = sums[static_cast<std::size_t>(y) * area.width + x];
            const auto mean = [&sum](std::uint32_t value) {
                // Half the count is added to round to the nearest: a sum of 511 over 4 pixels
                // gives 513 / 4 = 128, not 127. With one pixel the value stays as it is.
                return static_cast<std::uint8_t>((value + sum.count / 2) / sum.count);
            };
            pixels[static_cast<std::size_t>(area.y + y) * t.width + area.x + x] =
                t.format.pixel(Rgb8{mean(sum.red), mean(sum.green), mean(sum.blue)});
        }
    }
    return pixels;
}

// Every pixel of the window shows the picture, worked out pixel by pixel as the plain
// reference, and none changed outside the rectangles.
void expectShown(const Window& window, const std::vector<std::uint32_t>& before,
                 std::span<const Rectangle> painted, const std::uint8_t* picture,
                 const PaletteTable& palette, const std::string& context) {
    const PixelTarget& t = window.target;
    // This map and the expected picture are packed by the width, while the window and its earlier
    // copy use the pitch, so the two kinds of index must not be mixed.
    std::vector<char> inRect(static_cast<std::size_t>(t.width) * t.height, 0);
    for (const Rectangle& r : painted) {
        // Checked before the map is filled, as a rectangle beyond the window would write outside
        // it. The assertion leaves only this function, so a caller in a loop has to look for the
        // failure itself.
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 &&
                    r.x + r.width <= t.width && r.y + r.height <= t.height)
            << context << ": a rectangle outside the window";
        for (int y = r.y; y < r.y + r.height; ++y)
            std::fill_n(&inRect[static_cast<std::size_t>(y) * t.width + r.x], r.width, 1);
    }
    const std::vector<std::uint32_t> expected = plainPicture(t, picture, palette);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * t.pitch + x;
            const std::uint32_t want = expected[static_cast<std::size_t>(y) * t.width + x];
            if (window.pixels[at] != want) {
                FAIL() << context << " at " << x << ", " << y << ": " << std::hex
                       << window.pixels[at] << ", not " << want;
            }
            // A pixel can have the right colour and still be wrong here: if it changed outside the
            // rectangles, whoever copies just those to the screen would miss it.
            if (inRect[static_cast<std::size_t>(y) * t.width + x] == 0 &&
                window.pixels[at] != before[at])
                FAIL() << context << ": changed outside the rectangles at " << x << ", " << y;
        }
    }
}

// A painter, on a fresh graphics screen.
class ScreenPainterTest : public ::testing::Test {
  protected:
    // Framebuffer, palette and mode are shared by all tests, so each one starts from a reset
    // device in graphics mode.
    void SetUp() override {
        resetDevices();
        setGraphicsMode();
    }
    ScreenPainter painter;
};

TEST_F(ScreenPainterTest, ThePaletteColoursEveryPixelIn8BitComponents) {
    drawLine(0, 0, 639, 0, 7);
    drawLine(0, 479, 639, 479, 7);
    Window window(640, 480);
    painter.retarget(window.target);
    const auto whole = painter.paint(framebuffer(), palette(), takePresenterRows());
    ASSERT_EQ(whole.size(), 1U);
    // Only two rows were drawn, but the first paint after retarget covers the whole window.
    EXPECT_EQ(whole[0], (Rectangle{0, 0, 640, 480}));
    EXPECT_EQ(window.at(0, 0), 0xFFAAAAAAU);
    EXPECT_EQ(window.at(5, 1), 0xFF000000U);

    // 6-bit components become (c * 255 + 31) / 63: 63, 21, 1 give 255, 85, 4; only the
    // blocks that show attribute 7 are painted again.
    setPaletteEntry(7, paletteColor(63, 21, 1));
    // Nothing was drawn since the last paint, so the painter has to find the blocks holding
    // attribute 7 from the palette change alone. The two lines lie in the first and last rows of
    // blocks, each 8 pixels high.
    const auto recoloured = painter.paint(framebuffer(), palette(), takePresenterRows());
    ASSERT_EQ(recoloured.size(), 2U);
    EXPECT_EQ(recoloured[0], (Rectangle{0, 0, 640, 8}));
    EXPECT_EQ(recoloured[1], (Rectangle{0, 472, 640, 8}));
    for (int x = 0; x < screenWidth; ++x) {
        ASSERT_EQ(window.at(x, 0), 0xFFFF5504U) << x;
        ASSERT_EQ(window.at(x, screenHeight - 1), 0xFFFF5504U) << x;
    }

    // Another layout of the components, as another window may have.
    Window other(640, 480, {0, 8, 16, 0});
    painter.retarget(other.target);
    painter.paint(framebuffer(), palette(), takePresenterRows());
    // Red is now in the lowest byte and blue in the third, so FF5504 turns into 0455FF, with
    // nothing in the top byte.
    EXPECT_EQ(other.at(0, 0), 0x000455FFU);

    // The components of 16- and 30-bit visuals, each rounded to its width.
    const struct {
        PixelFormat format;
        std::uint32_t grey;
    } formats[] = {
        {PixelFormat::ofMasks(0xF800, 0x07E0, 0x001F, 0), 21U << 11 | 42U << 5 | 21U},
        {PixelFormat::ofMasks(0x3FF00000, 0xFFC00, 0x3FF, 0), 682U << 20 | 682U << 10 | 682U},
        {PixelFormat::ofMasks(0xFF0000, 0xFF00, 0xFF, 0xFF000000), 0xFFAAAAAAU}};
    for (const auto& f : formats)
        EXPECT_EQ(f.format.pixel(standardPalette()[7]), f.grey) << std::hex << f.grey;
}

TEST_F(ScreenPainterTest, AFewChangedLinesPaintOnlyTheBlocksTheyTouch) {
    Window window(1280, 960);
    painter.retarget(window.target);
    // Gets the full paint that follows retarget out of the way, so that the later ones show
    // changes only.
    painter.paint(framebuffer(), palette(), takePresenterRows());

    EXPECT_TRUE(painter.paint(framebuffer(), palette(), takePresenterRows()).empty())
        << "nothing changed";
    // The pixels that changed, doubled: a run of blocks 1 to 3 in the row of blocks 1; block
    // 0 of the row 37; and in the row 58, blocks 37 and 39 joined across one block's gap.
    drawLine(20, 10, 50, 10, 9);
    drawLine(600, 470, 600, 470, 9);
    drawLine(630, 468, 630, 468, 9);
    drawLine(10, 300, 10, 300, 9);
    const auto rects = painter.paint(framebuffer(), palette(), takePresenterRows());
    // The blocks are 16 x 8 screen pixels, but a rectangle is cut to the pixels that changed:
    // columns 20 to 50 are 31 pixels, doubled to 62. The joined pair spans columns 600 to 630 and
    // rows 468 to 470, hence 62 x 6 at 1200, 936.
    ASSERT_EQ(rects.size(), 3U);
    EXPECT_EQ(rects[0], (Rectangle{40, 20, 62, 2}));
    EXPECT_EQ(rects[1], (Rectangle{20, 600, 2, 2}));
    EXPECT_EQ(rects[2], (Rectangle{1200, 936, 62, 6}));
    EXPECT_EQ(window.at(40, 20), window.target.format.pixel(standardPalette()[9]));

    // A line drawn over with its own colour changes nothing that shows.
    drawLine(20, 10, 50, 10, 9);
    // The rows were drawn on again, yet no pixel has another value, so the rectangles depend on
    // the pixels and not just on the rows.
    EXPECT_TRUE(painter.paint(framebuffer(), palette(), takePresenterRows()).empty());
}

// A line at a slant across a row of blocks: the box around it at a high cost of a
// rectangle, bands of rows that hold fewer pixels at a low one.
TEST_F(ScreenPainterTest, ChangesSplitASlantedLineIntoBandsWhereThatSavesPixels) {
    // Without pixels to paint into, changes still works, as it needs only the size; 2560 x 1920
    // makes each screen pixel 4 x 4. The first call takes up the whole picture.
    painter.retarget({nullptr, 2560, 1920, 0, {}});
    EXPECT_EQ(painter.changes(framebuffer(), palette(), takePresenterRows(), 400).size(), 1U);

    drawLine(0, 0, 79, 7, 9);
    const auto boxed = painter.changes(framebuffer(), palette(), takePresenterRows(), 1 << 30);
    ASSERT_EQ(boxed.size(), 1U);
    EXPECT_EQ(boxed[0], (Rectangle{0, 0, 80 * 4, 8 * 4}));

    // Another colour over the same line, so that the same pixels count as changed again.
    drawLine(0, 0, 79, 7, 10);
    const auto bands = painter.changes(framebuffer(), palette(), takePresenterRows(), 400);
    EXPECT_GT(bands.size(), 1U);
    int pixels = 0;
    int rows = 0;
    for (const Rectangle& r : bands) {
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 320 && r.y + r.height <= 32);
        pixels += r.width * r.height;
        rows += r.height;
    }
    EXPECT_EQ(rows, 32) << "every row once";
    // The bands, at 400 for each rectangle, must come out cheaper than the one box of 320 x 32
    // pixels with its own 400.
    EXPECT_LT(pixels + 400 * static_cast<int>(bands.size()), 80 * 4 * 8 * 4 + 400);
}

// Random lines, palette changes and blank screens, painted at every size a window may have:
// the window always equals the plain conversion, changed only inside the rectangles. So
// does a window made of the rectangles that changes gives, each painted by paintRect in
// bands of any height, on black.
TEST(ScreenPainter, EveryPaintShowsThePictureExactlyAtAnySize) {
    // Whole factors, windows with a border around the picture, reduced pictures, and windows of a
    // few pixels or a single row or column.
    const struct {
        int width, height;
    } sizes[] = {{640, 480}, {1280, 960}, {1920, 1080}, {1930, 1441}, {600, 400},
                 {300, 200}, {3, 3},      {1, 1},       {1, 300},     {500, 1}};
    for (const auto& size : sizes) {
        resetDevices();
        setGraphicsMode();
        // The seed is fixed for each size, so a failing paint comes back when the test is run
        // again.
        std::mt19937 random(size.width);
        // The range goes 200 beyond the screen's width on both sides and further beyond its
        // height, so many lines are cut at an edge or miss the screen.
        std::uniform_real_distribution<float> coordinate(-200, 840);
        Window window(size.width, size.height);
        ScreenPainter painter;
        painter.retarget(window.target);
        Window sent(size.width, size.height);
        ScreenPainter sender;
        // The rectangles from changes need not cover the border around the picture, so the buffer
        // has to be black beforehand, as the reference expects it there. Filling it anew goes
        // together with retarget, after which the whole picture is given again.
        const auto retargetSender = [&] {
            PixelTarget target = sent.target;
            target.pixels = nullptr;
            sender.retarget(target);
            std::fill(sent.pixels.begin(), sent.pixels.end(), target.format.pixel(0));
        };
        retargetSender();
        std::vector<std::uint32_t> band;
        for (int paint = 0; paint < 30; ++paint) {
            const int lines = static_cast<int>(random() % 12);
            for (int i = 0; i < lines; ++i) {
                drawLine(coordinate(random), coordinate(random), coordinate(random),
                         coordinate(random), static_cast<int>(random() % 16));
            }
            if (random() % 6 == 0) {
                setPaletteEntry(
                    static_cast<int>(random() % 16),
                    paletteColor(static_cast<int>(random() % 64), static_cast<int>(random() % 64),
                                 static_cast<int>(random() % 64)));
            }
            if (random() % 15 == 0)
                setGraphicsMode();
            if (random() % 17 == 0) {
                painter.retarget(window.target);
                retargetSender();
            }
            const std::string context = std::to_string(size.width) + " x " +
                                        std::to_string(size.height) + ", paint " +
                                        std::to_string(paint);
            // Taken once for both painters, so that they work from the same rows.
            const ChangedRows rows = takePresenterRows();
            const std::vector<std::uint32_t> before = window.pixels;
            const auto painted = painter.paint(framebuffer(), palette(), rows);
            expectShown(window, before, painted, framebuffer(), palette(), context);
            const std::vector<std::uint32_t> sentBefore = sent.pixels;
            // Takes turns between free rectangles, a moderate price and one so high that splitting
            // does not pay; the picture must be right with each.
            const int rectCost = std::array{0, 400, 1 << 30}[paint % 3];
            const auto changed = sender.changes(framebuffer(), palette(), rows, rectCost);
            for (const Rectangle& r : changed) {
                for (int top = 0; top < r.height;) {
                    // Between 1 and 20 rows, but no more than are left: with 5 rows to go and 12
                    // drawn, the band has 5. Bands may thus start and end in the middle of an
                    // enlarged pixel.
                    const int height =
                        std::min(r.height - top, 1 + static_cast<int>(random() % 20));
                    // Cleared for each band, so that a pixel paintRect leaves out does not keep a
                    // colour from the band before.
                    band.assign(static_cast<std::size_t>(r.width) * height, 0);
                    sender.paintRect(framebuffer(), {r.x, r.y + top, r.width, height}, band.data(),
                                     r.width);
                    // The band is packed by the rectangle's width and the window by its pitch, so
                    // the rows are copied one at a time.
                    for (int y = 0; y < height; ++y) {
                        std::copy_n(&band[static_cast<std::size_t>(y) * r.width], r.width,
                                    &sent.pixels[static_cast<std::size_t>(r.y + top + y) *
                                                     sent.target.pitch +
                                                 r.x]);
                    }
                    top += height;
                }
            }
            expectShown(sent, sentBefore, changed, framebuffer(), palette(), context + ", sent");
            // A failed assertion in expectShown ends only that function; without this check the
            // remaining paints would fail one after another.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(ScreenPainterTest, PaintingAllocatesNothing) {
    Window window(1280, 960);
    painter.retarget(window.target);
    // Counted from here because the window's own buffer is allocated above; from now on new lines
    // and palette changes must do with the memory the painter already has.
    const std::size_t before = allocationCount();
    for (int i = 0; i < 100; ++i) {
        drawLine(static_cast<float>(i), 0, 639, static_cast<float>(4 * i), i % 16);
        if (i % 10 == 0)
            setPaletteEntry(i % 16, paletteColor(i % 64, 0, 0));
        painter.paint(framebuffer(), palette(), takePresenterRows());
    }
    EXPECT_EQ(allocationCount() - before, 0U);
}

TEST(AttributePicture, TextCellsShowTheirGlyphsInTheStandardColours) {
    resetDevices();
    setGraphicsMode();
    setPaletteEntry(12, paletteColor(0, 63, 0));  // the graphics palette does not colour text
    setTextMode();
    moveCursor(25, 79);
    // Attribute 12 on 1, light red on blue, the two colours expected below.
    setTextColor(12, 1);
    printText("A");
    AttributePicture picture;
    paintText(picture);
    Window window(640, 480);
    ScreenPainter painter;
    painter.retarget(window.target);
    // The picture comes from paintText and not from drawing on the screen, so all rows are named
    // as changed.
    painter.paint(picture.data(), standardPalette(), ChangedRows::all());

    // Row 25, column 79 of 640 x 400 cells centred in 640 x 480.
    const int left = 78 * glyphWidth;
    const int top = textTop + 24 * glyphHeight;
    // The 400 rows of text leave 40 above and 40 below, so the last row of cells has to end at
    // 440. The cursor counts from 1, hence 78 and 24 in the offsets above.
    ASSERT_EQ(top + glyphHeight, 440);
    int lit = 0;
    for (int y = 0; y < glyphHeight; ++y) {
        for (int x = 0; x < glyphWidth; ++x) {
            // The highest bit is the leftmost pixel, and the shift binds tighter than the mask: a
            // row of F0 lights x from 0 to 3.
            const bool set = (fontGlyphs['A'][y] << x & 0x80) != 0;
            lit += set;
            ASSERT_EQ(window.at(left + x, top + y), set ? 0xFFFF5555U : 0xFF0000AAU)
                << x << ", " << y;
        }
    }
    // A blank glyph would pass the loop as well, with background throughout, so some lit pixels
    // are asked for.
    EXPECT_GT(lit, 10);
    EXPECT_EQ(window.at(left - 1, top), 0xFF000000U) << "the blank before it";
    EXPECT_EQ(window.at(left, top - 1), 0xFF000000U) << "the row above";
    EXPECT_EQ(window.at(0, 0), 0xFF000000U) << "the band above the cells";
    EXPECT_EQ(window.at(left, 479), 0xFF000000U) << "the band below the cells";
}

TEST(AttributePicture, TheFontHoldsCodePage437) {
    const Glyph blank{};
    Glyph full;
    full.fill(0xFF);
    Glyph lowerHalf{};
    // A glyph has 16 rows, so the lower half starts at the eighth counted from 0; F0 below sets
    // the left four pixels of each row.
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
