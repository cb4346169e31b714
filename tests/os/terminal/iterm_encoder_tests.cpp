/*
 * Checks the iTerm inline image encoder by playing its output into a model of the terminal's
 * cells. The test changes a picture step by step, lets SentPicture work out the changes and paints
 * them; putImages then parses the escape sequences, decodes each PNG and puts its pixels on a
 * TerminalCanvas. The canvas lives through all the steps, so cells an update leaves out must still
 * be right from an earlier one.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "os/terminal/iterm_encoder.h"
#include "parts/terminal/picture_changes.h"
#include "parts/terminal/terminal_canvas.h"

namespace {

// Gathers six bits a character and takes a byte off the top once eight are there. For "TW" that is
// 19 << 6 | 22 = 1238 with 12 bits, so 1238 >> 4 gives 77, an M, and 4 bits stay for the next
// byte. Bits already used are masked away by 0xFF or shifted out of the unsigned value.
std::vector<std::uint8_t> fromBase64(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        bits = bits << 6U | static_cast<unsigned>(digits.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count & 0xFFU));
        }
    }
    return bytes;
}

// Puts every image of the bytes on the canvas, each PNG pixel taken back to the attribute
// of its colour; false, with why, when one is wrong.
bool putImages(const std::string& bytes, const PaletteTable& palette, TerminalCanvas& canvas,
               std::string& why) {
    const std::string start = "\x1b]1337;File=inline=1;";
    std::size_t at = 0;
    while (at < bytes.size()) {
        int row = 0;
        int column = 0;
        if (!readMoveTo(bytes, at, row, column) || bytes.compare(at, start.size(), start) != 0) {
            why = "not an inline image put at a cell";
            return false;
        }
        const std::size_t colon = bytes.find(':', at);
        const std::size_t bell = bytes.find('\a', colon);
        int cellsWide = 0;
        int cellsHigh = 0;
        // The order of these tests matters: once sscanf has matched, the colon lies more than 22
        // characters in, so colon - 22, which steps back over the last argument, cannot wrap below
        // zero.
        if (colon == std::string::npos || bell == std::string::npos ||
            std::sscanf(bytes.c_str() + at + start.size(), "width=%d;height=%d", &cellsWide,
                        &cellsHigh) != 2 ||
            bytes.compare(colon - 22, 22, ";preserveAspectRatio=0") != 0) {
            why = "an image's arguments: " + bytes.substr(at, 80);
            return false;
        }
        const std::vector<std::uint8_t> file =
            fromBase64(bytes.substr(colon + 1, bell - colon - 1));
        at = bell + 1;

        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
            why = "not a PNG";
            return false;
        }
        // The format has to be set before PNG_IMAGE_SIZE, which counts its three bytes a pixel;
        // the stride of 0 below packs the rows without gaps, as the loop in steps of 3 needs.
        image.format = PNG_FORMAT_RGB;
        std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
        const int width = static_cast<int>(image.width);
        const int height = static_cast<int>(image.height);
        if (width != cellsWide * canvas.layout.cell.width ||
            height != cellsHigh * canvas.layout.cell.height) {
            why = "an image not the pixels of the cells it is stretched over";
            return false;
        }
        std::vector<int> pixels;
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            int attribute = -1;
            for (int a = 0; a < attributeCount; ++a) {
                const Rgb8 c = rgb8(palette[static_cast<std::size_t>(a)]);
                if (c.red == rgb[i] && c.green == rgb[i + 1] && c.blue == rgb[i + 2])
                    attribute = a;
            }
            if (attribute < 0) {
                why = "a pixel in no colour of the palette";
                return false;
            }
            pixels.push_back(attribute);
        }
        canvas.put(row, column, width, height, pixels);
    }
    return true;
}

TEST(ItermEncoder, EachPictureLeavesTheTerminalShowingItSendingTheChangedCells) {
    const PictureLayout layout{{8, 0, 64, 24}, {10, 20}};
    const std::unique_ptr<PictureEncoder> encoder = makeItermEncoder(layout);
    TerminalCanvas canvas(layout);
    SentPicture sent;
    PaletteTable palette = standardPalette();
    AttributePicture picture = linesPicture(0);
    for (int step = 0; step < 3; ++step) {
        // A short line more each step, in a cell row or two.
        for (int x = 100; step > 0 && x < 300; ++x)
            picture[static_cast<std::size_t>((250 + step * 60) * screenWidth + x)] = 12;
        const RowChanges& changes = sent.take(picture.data(), palette);
        canvas.drawn.clear();
        std::string why;
        ASSERT_TRUE(putImages(encoder->paint({picture.data(), &palette, &changes, step == 0}),
                              palette, canvas, why))
            << "step " << step << ": " << why;
        ASSERT_TRUE(showsPicture(canvas, picture, why)) << "step " << step << ": " << why;
        long cells = 0;
        for (const Rectangle& drawn : canvas.drawn)
            cells += static_cast<long>(drawn.width) * drawn.height;
        if (step > 0) {
            // The line runs from x 100 to 299, columns 10 to 29 at 10 pixels each, so 20 cells in
            // one row, such as 310 / 20 = 15. The bound leaves room for two rows of 21, far under
            // the 64 * 24 = 1536 cells of the whole picture.
            EXPECT_LE(cells, 2 * 21) << "step " << step << ": the line's cells, not the picture";
        }
    }
    const RowChanges& none = sent.take(picture.data(), palette);
    EXPECT_EQ(encoder->paint({picture.data(), &palette, &none, false}), "");
}

}  // namespace
