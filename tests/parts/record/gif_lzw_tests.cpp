/*
 * Compresses the same pixels once with giflib and once with GifLzw, each into a GIF kept in
 * memory, and compares the two byte for byte. Both go through the same giflib calls before and
 * after the pixels, so a difference points to the compressed data. The pictures are computed from
 * a generator with a fixed seed, which makes each run the same.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "parts/record/gif_lzw.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The write function giflib calls: UserData is the pointer given to EGifOpen, and a result below
// length would count as a failed write.
int toMemory(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// One picture of `width` x `height` indices in a GIF of 16 colours, its pixels compressed
// by giflib itself or by GifLzw handed over as compressed data.
Bytes gifOf(const Bytes& pixels, int width, int height, bool ours) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, toMemory, &error);
    EXPECT_NE(gif, nullptr);
    GifColorType colors[16] = {};
    ColorMapObject* map = GifMakeMapObject(16, colors);
    // giflib keeps a copy of the colour map, so this one can be freed straight away.
    EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 4, 0, map), GIF_OK);
    GifFreeMapObject(map);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
    if (ours) {
        GifLzw lzw;
        // The order matters: begin, the rows from top to bottom, then finish, after which the
        // blocks are read.
        lzw.begin();
        for (int y = 0; y < height; ++y)
            lzw.add(&pixels[static_cast<std::size_t>(y * width)], static_cast<std::size_t>(width));
        lzw.finish();
        const Bytes& blocks = lzw.blocks();
        // Each block starts with its length, so the next is that many bytes and one more away: a
        // block of 255 moves on by 256.
        for (std::size_t at = 0; at < blocks.size(); at += blocks[at] + 1U) {
            EXPECT_EQ(at == 0 ? EGifPutCode(gif, GifLzw::codeSize, &blocks[at])
                              : EGifPutCodeNext(gif, &blocks[at]),
                      GIF_OK);
        }
        // A null block writes the empty one that ends the picture's data.
        EXPECT_EQ(EGifPutCodeNext(gif, nullptr), GIF_OK);
    } else {
        Bytes row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            // EGifPutLine wants a row it may write to, and pixels is const.
            std::copy_n(&pixels[static_cast<std::size_t>(y * width)], width, row.begin());
            EXPECT_EQ(EGifPutLine(gif, row.data(), width), GIF_OK);
        }
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    return out;
}

struct Picture {
    std::string name;
    int width, height;
    std::function<std::uint8_t(std::mt19937&, int x, int y)> pixel;
};

// The encoder's output is giflib's, byte for byte: through its first code widths, clears
// of a full table, runs of one index longer than any known run and across rows, and runs
// broken by other indices.
TEST(GifLzw, CompressesExactlyAsGiflibDoes) {
    const std::vector<Picture> pictures = {
        {"one pixel", 1, 1, [](std::mt19937&, int, int) { return std::uint8_t{5}; }},
        {"two pixels", 2, 1, [](std::mt19937&, int x, int) { return std::uint8_t(x); }},
        {"noise, many clears", 640, 480,
         [](std::mt19937& g, int, int) { return std::uint8_t(g() & 0x0F); }},
        {"one index everywhere", 640, 480, [](std::mt19937&, int, int) { return std::uint8_t{3}; }},
        {"transparent with a few lines", 640, 480,
         [](std::mt19937& g, int x, int y) {
             return (x == y || x == 2 * y || (g() % 997) == 0) ? std::uint8_t(g() % 15)
                                                               : std::uint8_t{15};
         }},
        {"runs of random lengths", 301, 97,
         [](std::mt19937& g, int, int) {
             // Static, so that a value lasts from one call to the next and a run goes on across
             // the end of a row. A new value is drawn at about one pixel in 23.
             static std::uint8_t value = 0;
             if (g() % 23 == 0)
                 value = std::uint8_t(g() % 16);
             return value;
         }},
        {"stripes", 640, 64, [](std::mt19937&, int x, int) { return std::uint8_t(x / 37 % 16); }},
    };
    for (const Picture& p : pictures) {
        // The pixels are made once and given to both encoders; a second round of random numbers
        // would differ.
        std::mt19937 generator(7);
        Bytes pixels;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x)
                pixels.push_back(p.pixel(generator, x, y));
        }
        EXPECT_EQ(gifOf(pixels, p.width, p.height, true), gifOf(pixels, p.width, p.height, false))
            << p.name;
    }
}

}  // namespace
