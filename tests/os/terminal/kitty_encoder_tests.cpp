/*
 * Checks the kitty graphics encoder by acting as the terminal it writes to. KittyRun paints a
 * screen of attributes, commands splits the bytes into graphics commands and joins their chunks,
 * and Terminal applies these to an RGBA image that is compared with the screen pixel by pixel.
 * Encoder, SentPicture and Terminal keep their state from one paint to the next, so a test has to
 * start with a cleared paint, and an error in one update stays visible until something paints over
 * it.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "devices/display.h"
#include "os/terminal/kitty_encoder.h"
#include "parts/picture/screen_image.h"

namespace {

// One graphics command as the terminal puts it together from its chunks.
struct Command {
    // Taken from the first chunk alone; a later chunk adds its payload and raises the chunk count.
    std::map<std::string, std::string> keys;
    std::vector<std::uint8_t> data;  // decompressed
    std::string cursor;              // the cursor move before it
    int chunks = 0;
};

// The padding ends the text, and leftover bits short of a byte are dropped. The chunks of a
// command are joined before they come here, so a chunk need not end on a whole byte.
std::vector<std::uint8_t> fromBase64(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const std::string digits =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::size_t value = digits.find(c);
        EXPECT_NE(value, std::string::npos) << "not base64: " << c;
        group = group << 6 | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(group >> bits));
        }
    }
    return out;
}

// zlib takes length as the room in the buffer and sets it to the bytes written. A stream longer
// than size fails the first check, a shorter one the second.
std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& data, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    uLongf length = size;
    EXPECT_EQ(uncompress(out.data(), &length, data.data(), static_cast<uLong>(data.size())), Z_OK);
    EXPECT_EQ(length, size) << "as many bytes as the keys say";
    return out;
}

// The commands in these bytes, every byte in one of them or in a cursor move.
std::vector<Command> commands(const std::string& bytes) {
    std::vector<Command> out;
    std::string payload;
    // Not reset after a command, so one without a move of its own carries the last move seen.
    std::string cursor;
    bool more = false;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes.compare(at, 2, "\x1b[") == 0) {
            const std::size_t end = bytes.find('H', at);
            EXPECT_NE(end, std::string::npos);
            cursor = bytes.substr(at, end + 1 - at);
            at = end + 1;
            continue;
        }
        EXPECT_EQ(bytes.compare(at, 3, "\x1b_G"), 0) << "at byte " << at;
        const std::size_t end = bytes.find("\x1b\\", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "an unfinished command at byte " << at;
            break;
        }
        // A command without data may end with its keys.
        const std::size_t semicolon = std::min(bytes.find(';', at), end);
        // With no semicolon before the terminator, semicolon equals end: find gives npos or a
        // place in a later command, and min takes end instead. The whole text is then keys and the
        // chunk is empty.
        std::map<std::string, std::string> keys;
        std::string list = bytes.substr(at + 3, semicolon - at - 3);
        for (std::size_t start = 0; start < list.size();) {
            // The last pair has no comma after it, so the list's end stands in, and start = comma
            // + 1 then ends the loop.
            const std::size_t comma = std::min(list.find(',', start), list.size());
            const std::string pair = list.substr(start, comma - start);
            keys[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
            start = comma + 1;
        }
        const std::string chunk =
            semicolon < end ? bytes.substr(semicolon + 1, end - semicolon - 1) : "";
        EXPECT_LE(chunk.size(), 4096U) << "a chunk of at most 4096 characters";
        if (!more) {
            out.push_back({keys, {}, cursor, 0});
            payload.clear();
        } else {
            EXPECT_EQ(keys.size(), 1U) << "a later chunk has only m";
        }
        payload += chunk;
        ++out.back().chunks;
        // A missing m reads as an empty string, so a command without it is complete in one chunk.
        // The lookup adds the key to this local map only, after the keys were copied and counted.
        more = keys["m"] == "1";
        if (!more && !payload.empty()) {
            const Command& c = out.back();
            // Four bytes a pixel: an edit of 20 by 10 must inflate to 800 bytes. A command that
            // carries data but lacks s or v throws from at().
            const std::size_t size = std::stoul(c.keys.at("s")) * std::stoul(c.keys.at("v")) * 4;
            EXPECT_EQ(c.keys.at("o"), "z");
            EXPECT_EQ(c.keys.at("f"), "32");
            out.back().data = inflated(fromBase64(payload), size);
        }
        at = end + 2;
    }
    EXPECT_FALSE(more) << "the last chunk says no more follow";
    return out;
}

// What a terminal shows of the image these commands build, as RGBA: a new image, edits of
// its frame composed onto it, its deletion.
class Terminal {
  public:
    // Returns void because the ASSERT macros leave the function on failure, and the rest of the
    // list is then not applied. An empty image_ means no image: a deletion makes it so, a new
    // image requires it and an edit forbids it.
    void take(const std::vector<Command>& list) {
        for (const Command& c : list) {
            const std::string action = c.keys.at("a");
            if (action == "d") {
                image_.clear();
                continue;
            }
            const int x0 = action == "f" ? std::stoi(c.keys.at("x")) : 0;
            const int y0 = action == "f" ? std::stoi(c.keys.at("y")) : 0;
            const int width = std::stoi(c.keys.at("s"));
            const int height = std::stoi(c.keys.at("v"));
            if (action == "T") {
                ASSERT_TRUE(image_.empty()) << "the old image deleted first";
                // Starts fully transparent, so a pixel that no command ever fills keeps alpha 0
                // and is counted by wrongPixels.
                image_.assign(pixelCount * 4, 0);
            }
            ASSERT_FALSE(image_.empty()) << "an edit of an image not sent";
            if (action == "f") {
                EXPECT_EQ(c.chunks, 1) << "kitty 0.26 takes an edit's later chunks for a new image";
            }
            ASSERT_LE(x0 + width, screenWidth);
            ASSERT_LE(y0 + height, screenHeight);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* from =
                        &c.data[static_cast<std::size_t>((y * width + x) * 4)];
                    // What was there before stays, so the box of an edit may cover unchanged
                    // pixels as long as it leaves them transparent.
                    if (from[3] == 0)
                        continue;  // transparent
                    ASSERT_EQ(from[3], 0xFF) << "opaque or transparent";
                    std::copy_n(
                        from, 4,
                        &image_[static_cast<std::size_t>(((y0 + y) * screenWidth + x0 + x) * 4)]);
                }
            }
        }
    }
    // The pixels that differ from the picture's colours.
    int wrongPixels(const AttributePicture& picture, const PaletteTable& palette) const {
        // No image counts as every pixel wrong, so a picture that was never sent cannot pass as
        // correct.
        if (image_.empty())
            return pixelCount;
        int wrong = 0;
        for (std::size_t i = 0; i < pixelCount; ++i) {
            const Rgb8 color = rgb8(palette[picture[i]]);
            const std::uint8_t* shown = &image_[i * 4];
            wrong += shown[0] != color.red || shown[1] != color.green || shown[2] != color.blue ||
                     shown[3] != 0xFF;
        }
        return wrong;
    }

  private:
    std::vector<std::uint8_t> image_;
};

// An encoder beside the picture it is shown, as the terminal picture drives it.
struct KittyRun {
    // Declared before encoder, whose initializer uses it, as members are initialized in order of
    // declaration. The picture starts at column 6, row 0, which the one-based cursor move gives as
    // row 1, column 7.
    PictureLayout layout{{6, 0, 67, 24}, {8, 16}};
    std::unique_ptr<PictureEncoder> encoder = makeKittyEncoder(layout);
    SentPicture sent;
    AttributePicture screen{};
    PaletteTable palette = standardPalette();
    Terminal terminal;

    // One whole round: the changes since the last take, the bytes for them, the commands in them
    // and their effect on the terminal. The changes are taken first because the encoder reads
    // them, and cleared asks for a whole new picture.
    std::vector<Command> paint(bool cleared = false) {
        const RowChanges& changes = sent.take(screen.data(), palette);
        const std::string bytes = encoder->paint({screen.data(), &palette, &changes, cleared});
        last = bytes.size();
        std::vector<Command> list = commands(bytes);
        terminal.take(list);
        return list;
    }
    // Bytes of the latest paint, cursor moves included, which the list of commands alone would not
    // show.
    std::size_t last = 0;
};

// Does not clip: the box must lie within the screen, or the fill runs into the next row or past
// the array.
void paintBox(AttributePicture& screen, Rectangle box, std::uint8_t attribute) {
    for (int y = box.y; y < box.y + box.height; ++y)
        std::fill_n(&screen[static_cast<std::size_t>(y * screenWidth + box.x)], box.width,
                    attribute);
}

TEST(KittyEncoder, TheFirstPictureIsSentWholeAndPlacedOverItsCells) {
    KittyRun run;
    paintBox(run.screen, {100, 50, 300, 200}, 12);  // light red, most of it changing nothing
    const std::vector<Command> list = run.paint(true);
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].keys.at("a"), "d") << "whatever an earlier picture left goes";
    EXPECT_EQ(list[0].keys.at("d"), "I");
    const Command& image = list[1];
    const std::map<std::string, std::string> expected{{"a", "T"},   {"f", "32"}, {"s", "640"},
                                                      {"v", "480"}, {"c", "67"}, {"r", "24"},
                                                      {"C", "1"},   {"q", "2"},  {"o", "z"}};
    // A missing key is compared as "none", so the test reports it by name instead of ending in an
    // exception from at().
    for (const auto& [key, value] : expected)
        EXPECT_EQ(image.keys.count(key) ? image.keys.at(key) : "none", value) << key;
    EXPECT_EQ(image.keys.at("i"), list[0].keys.at("i")) << "its own image deleted";
    EXPECT_NE(image.keys.at("i"), "31") << "not the number of the terminal's query";
    EXPECT_EQ(image.cursor, "\x1b[1;7H") << "placed at the picture's top left cell";
    EXPECT_EQ(run.terminal.wrongPixels(run.screen, run.palette), 0);

    // A picture too varied to compress into one chunk comes in several.
    std::mt19937 random(5);
    // The seed is fixed and the generator's sequence is set by the standard, so the noise is the
    // same in each run.
    for (std::uint8_t& pixel : run.screen)
        pixel = static_cast<std::uint8_t>(random() % 16);
    const std::vector<Command> noisy = run.paint(true);
    EXPECT_GT(noisy[1].chunks, 10);
    EXPECT_EQ(run.terminal.wrongPixels(run.screen, run.palette), 0);
    // Edited whole, it is edited in boxes of a chunk each.
    run.palette[4] = paletteColor(0, 63, 63);
    // The pixels of attribute 4, about one in 16, lie scattered over the whole screen, so the edit
    // has to cover all of it. Terminal expects each edit in a single chunk, hence the many
    // commands.
    EXPECT_GT(run.paint().size(), 10U);
    EXPECT_EQ(run.terminal.wrongPixels(run.screen, run.palette), 0);
}

TEST(KittyEncoder, ALaterPictureSendsOnlyWhatChanged) {
    KittyRun run;
    paintBox(run.screen, {0, 0, 640, 480}, 1);
    run.paint(true);
    const std::size_t whole = run.last;
    EXPECT_TRUE(run.paint().empty()) << "nothing changed, nothing sent";
    // An empty list could still hide a stray cursor move; no bytes at all rules that out.
    EXPECT_EQ(run.last, 0U);

    paintBox(run.screen, {300, 200, 20, 10}, 14);
    const std::vector<Command> list = run.paint();
    ASSERT_EQ(list.size(), 1U);
    const Command& edit = list[0];
    EXPECT_EQ(edit.keys.at("a"), "f");
    EXPECT_EQ(edit.keys.at("r"), "1") << "the image's own frame edited";
    EXPECT_EQ(edit.keys.at("x") + ',' + edit.keys.at("y") + ' ' + edit.keys.at("s") + 'x' +
                  edit.keys.at("v"),
              "300,200 20x10");
    EXPECT_EQ(edit.keys.at("q"), "2");
    EXPECT_EQ(run.terminal.wrongPixels(run.screen, run.palette), 0);
    // The raw box alone would be 20 * 10 * 4 = 800 bytes, so this bound also needs the data
    // compressed.
    EXPECT_LT(run.last, 200U);
    EXPECT_LT(run.last * 10, whole);

    // Two corners far apart: two boxes, not one around the picture.
    paintBox(run.screen, {0, 0, 8, 8}, 2);
    paintBox(run.screen, {630, 470, 10, 10}, 3);
    EXPECT_EQ(run.paint().size(), 2U);
    EXPECT_EQ(run.terminal.wrongPixels(run.screen, run.palette), 0);

    // A palette change changes every pixel on screen.
    run.palette[1] = paletteColor(63, 63, 0);
    // The attributes on the screen are the same as before; the difference reaches the encoder only
    // through the palette that sent.take gets as well.
    run.paint();
    EXPECT_EQ(run.terminal.wrongPixels(run.screen, run.palette), 0);
}

// Lines drawn and erased over one another, as the figure does, the image kept the picture
// through a run of changes of every shape.
TEST(KittyEncoder, TheImageStaysThePicture) {
    KittyRun run;
    run.paint(true);
    std::mt19937 random(11);
    for (int picture = 0; picture < 60; ++picture) {
        for (int line = 0; line < 5; ++line) {
            const int x0 = static_cast<int>(random() % screenWidth);
            const int y0 = static_cast<int>(random() % screenHeight);
            const int x1 = static_cast<int>(random() % screenWidth);
            const int y1 = static_cast<int>(random() % screenHeight);
            const auto attribute = static_cast<std::uint8_t>(random() % 16);
            // The added 1 avoids a division by zero when both ends are the same point. It also
            // keeps i / steps below 1, so each point lies between the ends and on the screen: from
            // 0 to 9 there are 10 steps, and the last x is 9 * 9 / 10 = 8.
            const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
            for (int i = 0; i < steps; ++i) {
                run.screen[static_cast<std::size_t>((y0 + (y1 - y0) * i / steps) * screenWidth +
                                                    x0 + (x1 - x0) * i / steps)] = attribute;
            }
        }
        run.paint();
        // Stops at the first wrong picture, since the terminal's image carries over and the later
        // ones would mostly repeat the same error.
        ASSERT_EQ(run.terminal.wrongPixels(run.screen, run.palette), 0) << "picture " << picture;
    }
}

}  // namespace
