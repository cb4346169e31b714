// The snapshot of a headless run: its picture, its palette and the recipe it records.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "blackbox/binary_support.h"

namespace {

// Runs without /V, so the palette is expected to stay in its standard order, and the table below
// can be compared entry by entry.
TEST_F(Binary, WritesTheSnapshotAsAnIndexedPngWithTheStandardPalette) {
    const Result r = run("--headless --seed 1 --frames 2000 --snapshot " + path("out.png"));
    ASSERT_EQ(r.status, 0) << r.out;
    const Picture p = readPng(path("out.png"));
    ASSERT_EQ(p.width, 640U);
    ASSERT_EQ(p.height, 480U);
    EXPECT_EQ(p.colorType, PNG_COLOR_TYPE_PALETTE);
    // Sixteen palette entries need at least 4 bits a pixel, so either depth can hold every index;
    // 1 or 2 bits could not.
    EXPECT_TRUE(p.bitDepth == 4 || p.bitDepth == 8);
    const int standard[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                 {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                 {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                 {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    // A fatal check, because the loop below indexes entries 0 to 15 and would read past the end of
    // a shorter palette.
    ASSERT_EQ(p.palette.size(), 16U);
    for (int a = 0; a < 16; ++a) {
        EXPECT_EQ(p.palette[a].red, standard[a][0]) << a;
        EXPECT_EQ(p.palette[a].green, standard[a][1]) << a;
        EXPECT_EQ(p.palette[a].blue, standard[a][2]) << a;
    }
    std::size_t lit = 0;
    for (std::uint8_t v : p.pixels) {
        // Only black (0) and the grey 170, 170, 170 (7) may appear. The fatal form stops at the
        // first stray pixel instead of reporting up to 307,200 of them.
        ASSERT_TRUE(v == 0 || v == 7);
        lit += v == 7;
    }
    // Of 640 * 480 = 307,200 pixels, a little over 3 percent must be lit.
    EXPECT_GT(lit, 10000U) << "remnants build up";
    // at() throws on a missing key, so a text entry that was not written fails the test too.
    EXPECT_EQ(p.text.at("Seed"), "1");
    EXPECT_EQ(p.text.at("Frames"), "2000");
    EXPECT_EQ(p.text.at("Command tail"), "");
}

TEST_F(Binary, TheSameSeedGivesTheSamePictureAndAnotherADifferentOne) {
    ASSERT_EQ(run("--headless --seed 9 --frames 500 --snapshot " + path("a.png")).status, 0);
    // The same run as the first, but with its options spelled with =, so equal pictures also show
    // that both spellings are read alike.
    ASSERT_EQ(run("--headless --seed=9 --frames=500 --snapshot=" + path("b.png")).status, 0);
    ASSERT_EQ(run("--headless --seed 10 --frames 500 --snapshot " + path("c.png")).status, 0);
    EXPECT_EQ(readPng(path("a.png")).pixels, readPng(path("b.png")).pixels);
    EXPECT_NE(readPng(path("a.png")).pixels, readPng(path("c.png")).pixels);
}

// With /V the colours shift at bounces: the picture carries the palette on screen, of the
// standard colours but not in their standard places.
TEST_F(Binary, TheSnapshotHoldsThePaletteOnScreen) {
    const Result r = run("--headless --seed 2 --frames 3000 --snapshot " + path("v.png") + " /V");
    ASSERT_EQ(r.status, 0) << r.out;
    const Picture p = readPng(path("v.png"));
    ASSERT_EQ(p.palette.size(), 16U);
    // The components are unsigned, so a sum of 0 means that each one is 0.
    EXPECT_EQ(p.palette[0].red + p.palette[0].green + p.palette[0].blue, 0) << "black stays";
    const png_color grey = p.palette[7];
    EXPECT_FALSE(grey.red == 170 && grey.green == 170 && grey.blue == 170)
        << "the line's colour has shifted";
    for (const png_color& c : p.palette) {
        for (int component : {c.red, c.green, c.blue})
            EXPECT_TRUE(component == 0 || component == 85 || component == 170 || component == 255);
    }
}

// Seed, frames and command tail are the whole recipe, also for a run that was not seeded.
TEST_F(Binary, AnUnseededSnapshotIsMadeAgainFromWhatItRecords) {
    // Two switches are given in lower case; the recorded tail is expected in upper case.
    ASSERT_EQ(run("--headless --frames 700 --snapshot " + path("first.png") + " /l5 /M /v").status,
              0);
    const Picture first = readPng(path("first.png"));
    const std::string tail = first.text.at("Command tail");
    EXPECT_EQ(tail, "/L5 /M /V");
    // Seed and frame count come from the file, not from constants here. The quotes pass the tail
    // as one argument with its spaces, where the first run had three separate switches.
    ASSERT_EQ(
        run("--headless --seed " + first.text.at("Seed") + " --frames " + first.text.at("Frames") +
            " --snapshot " + path("again.png") + " -- '" + tail + "'")
            .status,
        0);
    const Picture again = readPng(path("again.png"));
    EXPECT_EQ(again.pixels, first.pixels);
    // Under /V equal indices can still stand for different colours, so the palettes are compared
    // as well; equal sizes keep the indexing below in range.
    ASSERT_EQ(again.palette.size(), first.palette.size());
    for (std::size_t a = 0; a < first.palette.size(); ++a) {
        EXPECT_EQ(again.palette[a].red, first.palette[a].red) << a;
        EXPECT_EQ(again.palette[a].green, first.palette[a].green) << a;
        EXPECT_EQ(again.palette[a].blue, first.palette[a].blue) << a;
    }
}

// A run without --seed draws its own figure: two runs apart in time record two seeds.
TEST_F(Binary, TwoUnseededRunsRecordDifferentSeeds) {
    std::string seeds[2];
    for (int i = 0; i < 2; ++i) {
        const std::string snapshot = path(std::to_string(i) + ".png");
        const Result r = run("--headless --frames 1 --snapshot " + snapshot);
        ASSERT_EQ(r.status, 0) << r.out;
        // Here [] gives an empty string for a missing key, which the next check catches.
        seeds[i] = readPng(snapshot).text["Seed"];
        ASSERT_FALSE(seeds[i].empty());
        std::this_thread::sleep_for(
            std::chrono::milliseconds(30));  // the clock's hundredths move on
    }
    EXPECT_NE(seeds[0], seeds[1]);
}

}  // namespace
