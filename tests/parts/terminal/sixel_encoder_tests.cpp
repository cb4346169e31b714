/*
 * Checks the sixel encoder by drawing its output as a terminal would and comparing the result with
 * the picture. Each picture goes first to SentPicture::take, whose row changes tell paint what to
 * send. putSixels then reads the bytes as pairs of a cursor move and an image, has readSixels
 * decode the image, checks its size and colours, and puts it on a TerminalCanvas. One test follows
 * a series of pictures on the same canvas in several layouts; the other checks exactly which cells
 * small changes send.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "parts/terminal/picture_changes.h"
#include "parts/terminal/sixel_encoder.h"
#include "parts/terminal/terminal_canvas.h"

namespace {

// One sixel image read back as a terminal draws it: its pixels (-1 where no bit set them),
// its colour registers and anything about it that is wrong.
struct SixelImage {
    int width = 0;
    int height = 0;
    std::vector<int> pixels;
    // Indexed by colour number, with red, green and blue in percent; empty until the image itself
    // defines the register.
    std::array<std::optional<std::array<int, 3>>, 256> registers{};
    std::string fault;
};

// Leaves `at` on the first character that is not a digit. With no digits there the result is 0, so
// an omitted parameter reads as 0.
int number(const std::string& s, std::size_t& at) {
    int n = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9')
        n = n * 10 + (s[at++] - '0');
    return n;
}

// Reads the image that starts at `at` and skips it.
SixelImage readSixels(const std::string& s, std::size_t& at) {
    SixelImage image;
    if (s.compare(at, 2, "\x1bP") != 0) {
        image.fault = "no DCS";
        return image;
    }
    at += 2;
    std::array<int, 3> p{};
    // Up to three parameters before the q, any of which may be left out: "0;1q" gives p[0] = 0 and
    // p[1] = 1, and the third stays 0.
    for (int i = 0; i < 3 && s[at] != 'q'; ++i) {
        p[static_cast<std::size_t>(i)] = number(s, at);
        if (s[at] == ';')
            ++at;
    }
    if (s[at++] != 'q' || p[1] != 1) {
        image.fault = "not a sixel image whose clear pixels stay as they are (P2=1)";
        return image;
    }
    int x = 0;
    int y = 0;
    int colour = 0;
    while (at < s.size() && s.compare(at, 2, "\x1b\\") != 0) {
        const char c = s[at++];
        if (c == '"') {
            // The first step passes over a digit of the pixel aspect ratio, each later one over a
            // semicolon: in "1;1;20;40 the two calls here use up 1;1, and the width is 20 and the
            // height 40.
            number(s, ++at);
            number(s, ++at);
            image.width = number(s, ++at);
            image.height = number(s, ++at);
            image.pixels.assign(static_cast<std::size_t>(image.width * image.height), -1);
        } else if (c == '#') {
            // "#3" only selects register 3, while "#3;2;100;0;0" also defines it, as pure red; the
            // 2 stands for RGB.
            colour = number(s, at);
            if (s[at] == ';') {
                std::array<int, 4> v{};
                for (int& component : v) {
                    ++at;
                    component = number(s, at);
                }
                if (v[0] != 2)
                    image.fault = "a colour not in RGB";
                image.registers[static_cast<std::size_t>(colour)] = {{v[1], v[2], v[3]}};
            }
        } else if (c == '$') {
            // Back to the left edge of the same six rows, so that another colour can be drawn
            // among the pixels already set.
            x = 0;
        } else if (c == '-') {
            x = 0;
            y += 6;
        } else if (c == '!' || (c >= '?' && c <= '~')) {
            const int count = c == '!' ? number(s, at) : 1;
            // The character less '?' is six bits, the lowest being the top pixel. "!5~" gives a
            // count of 5 and bits 63, five full columns; a single "@" gives 1, the top pixel
            // alone.
            const int bits = (c == '!' ? s[at++] : c) - '?';
            for (int i = 0; i < count; ++i, ++x) {
                for (int dy = 0; dy < 6; ++dy) {
                    if ((bits >> dy & 1) == 0)
                        continue;
                    // The last band may reach below an image whose height is no multiple of six;
                    // its bits there must be clear. With a height of 20, the band at y = 18 may
                    // use only its two lowest bits.
                    if (x >= image.width || y + dy >= image.height) {
                        image.fault = "a pixel set beyond the image's size";
                        continue;
                    }
                    if (!image.registers[static_cast<std::size_t>(colour)])
                        image.fault = "a colour drawn before it was defined";
                    image.pixels[static_cast<std::size_t>((y + dy) * image.width + x)] = colour;
                }
            }
        } else {
            image.fault = std::string("an unexpected byte ") + c;
        }
    }
    at += 2;
    return image;
}

// Puts every image of the bytes on the canvas; false, with why, when one is wrong.
bool putSixels(const std::string& bytes, const PaletteTable& palette, TerminalCanvas& canvas,
               std::string& why) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        int row = 0;
        int column = 0;
        if (!readMoveTo(bytes, at, row, column)) {
            why = "an image not put at a cell";
            return false;
        }
        const SixelImage image = readSixels(bytes, at);
        if (!image.fault.empty()) {
            why = image.fault;
            return false;
        }
        if (image.width % canvas.layout.cell.width != 0 ||
            image.height % canvas.layout.cell.height != 0) {
            why = "an image not of whole cells";
            return false;
        }
        // Each register the screen's colour of that attribute, within the rounding of
        // 6-bit components to percentages.
        for (int a = 0; a < 256; ++a) {
            const auto& rgb = image.registers[static_cast<std::size_t>(a)];
            if (!rgb)
                continue;
            // The -1 is never compared: a register past the attributes fails the check below
            // whatever its colour is.
            const PaletteColor c = a < attributeCount ? palette[static_cast<std::size_t>(a)] : -1;
            const std::array<int, 3> want{redOf(c), greenOf(c), blueOf(c)};
            for (std::size_t i = 0; i < 3; ++i) {
                // Both sides are scaled by 6300 to stay in integers. A component of 10 is 15.87
                // percent: 16 gives 1008 against 1000 and passes, 15 gives 945 and fails.
                if (a >= attributeCount || std::abs((*rgb)[i] * 63 - want[i] * 100) > 50) {
                    why = "register " + std::to_string(a) + " is not the palette's colour";
                    return false;
                }
            }
        }
        canvas.put(row, column, image.width, image.height, image.pixels);
    }
    return true;
}

// The cells whose image pixels differ between two pictures.
std::vector<bool> changedCells(const AttributePicture& before, const AttributePicture& after,
                               const PictureLayout& layout) {
    std::vector<bool> cells(static_cast<std::size_t>(layout.cells.width * layout.cells.height));
    for (int y = 0; y < layout.cells.height * layout.cell.height; ++y) {
        for (int x = 0; x < layout.cells.width * layout.cell.width; ++x) {
            if (scaledAttribute(before, layout, x, y) != scaledAttribute(after, layout, x, y)) {
                // Cells are numbered row by row from the picture's own top left, not the
                // terminal's. With 64 columns of 10 x 20 cells, pixel 605, 100 is in row 5, column
                // 60, so its index is 5 * 64 + 60 = 380.
                cells[static_cast<std::size_t>(y / layout.cell.height * layout.cells.width +
                                               x / layout.cell.width)] = true;
            }
        }
    }
    return cells;
}

// The images come to 640 x 480, 350 x 304 and 810 x 720 pixels.
const PictureLayout layouts[] = {
    {{8, 0, 64, 24}, {10, 20}},  // unscaled; cell rows end inside sixel rows
    {{3, 1, 50, 19}, {7, 16}},   // smaller than the screen
    {{0, 2, 90, 40}, {9, 18}},   // larger, cell rows of whole sixel rows
};

TEST(SixelEncoder, EachPictureLeavesTheTerminalShowingIt) {
    for (const PictureLayout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.cell.width) + " x " +
                     std::to_string(layout.cell.height) + " pixel cells");
        const std::unique_ptr<PictureEncoder> encoder = makeSixelEncoder(layout);
        TerminalCanvas canvas(layout);
        SentPicture sent;
        PaletteTable palette = standardPalette();
        AttributePicture before{};
        for (int step = 0; step < 4; ++step) {
            const AttributePicture picture = linesPicture(step);
            const RowChanges& changes = sent.take(picture.data(), palette);
            // Forgets only the list of images put, so that it holds this step's alone; the pixels
            // of earlier steps must stay for the partial images to complete.
            canvas.drawn.clear();
            std::string why;
            ASSERT_TRUE(putSixels(encoder->paint({picture.data(), &palette, &changes, step == 0}),
                                  palette, canvas, why))
                << "step " << step << ": " << why;
            ASSERT_TRUE(showsPicture(canvas, picture, why)) << "step " << step << ": " << why;
            if (step > 0) {
                // Each image holds a changed cell, and there are few images.
                const std::vector<bool> changed = changedCells(before, picture, layout);
                EXPECT_LE(canvas.drawn.size(), 12U) << "step " << step;
                for (const Rectangle& cells : canvas.drawn) {
                    bool any = false;
                    for (int y = cells.y; y < cells.y + cells.height; ++y) {
                        for (int x = cells.x; x < cells.x + cells.width; ++x)
                            any = any ||
                                  changed[static_cast<std::size_t>(y * layout.cells.width + x)];
                    }
                    EXPECT_TRUE(any) << "step " << step << ": an image of unchanged cells at "
                                     << cells.x << ", " << cells.y;
                }
            }
            before = picture;
        }
        const RowChanges& none = sent.take(before.data(), palette);
        EXPECT_EQ(encoder->paint({before.data(), &palette, &none, false}), "")
            << "nothing changed, nothing sent";

        // The images on screen keep their registers: a new colour repaints them all.
        palette[14] = paletteColor(10, 20, 30);
        const RowChanges& recoloured = sent.take(before.data(), palette);
        // On a fresh canvas nothing from before can help, so the check passes only if this one
        // paint covers the whole picture, not just the pixels of attribute 14.
        canvas = TerminalCanvas(layout);
        std::string why;
        ASSERT_TRUE(putSixels(encoder->paint({before.data(), &palette, &recoloured, false}),
                              palette, canvas, why))
            << why;
        EXPECT_TRUE(showsPicture(canvas, before, why)) << "after a palette change: " << why;
    }
}

TEST(SixelEncoder, OnlyTheCellsThatChangedAreSent) {
    struct Case {
        std::vector<int> columns;  // of the pixels changed in screen row 100
        std::vector<Rectangle> images;
        const char* what;
    };
    // Row 100 is in cell row 5, as cells are 20 pixels high. Pixels 5 and 25 are in columns 0 and
    // 2, so one image of three cells spans them; 35 is in column 3, and the gap of two cells
    // splits the images.
    const Case cases[] = {
        {{5}, {{0, 5, 1, 1}}, "one pixel, its cell"},
        {{5, 600}, {{0, 5, 1, 1}, {60, 5, 1, 1}}, "two cells far apart, two images"},
        {{5, 25}, {{0, 5, 3, 1}}, "one unchanged cell between two, sent with them"},
        {{5, 35}, {{0, 5, 1, 1}, {3, 5, 1, 1}}, "two unchanged cells between, two images"},
    };
    const PictureLayout layout{{8, 0, 64, 24}, {10, 20}};
    for (const Case& c : cases) {
        const std::unique_ptr<PictureEncoder> encoder = makeSixelEncoder(layout);
        SentPicture sent;
        AttributePicture picture = linesPicture(0);
        const PaletteTable& palette = standardPalette();
        // The bytes are dropped: this paint only gives the encoder and `sent` a first picture for
        // the next to differ from.
        encoder->paint({picture.data(), &palette, &sent.take(picture.data(), palette), true});
        // Flipping the lowest bit changes the attribute whatever it was.
        for (const int x : c.columns)
            picture[static_cast<std::size_t>(100 * screenWidth + x)] ^= 1;
        TerminalCanvas canvas(layout);
        std::string why;
        ASSERT_TRUE(putSixels(
            encoder->paint({picture.data(), &palette, &sent.take(picture.data(), palette), false}),
            palette, canvas, why))
            << c.what << ": " << why;
        // The order counts too: images of one cell row are expected from left to right.
        EXPECT_EQ(canvas.drawn, c.images) << c.what;
    }
}

}  // namespace
