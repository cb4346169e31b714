/*
 * Checks the table of line colours, the recolouring of single palette entries and, through whole
 * runs of the program, what the /M, /V and /C switches do to them. Attributes count from 0 and
 * table entries from 1, so attribute a starts out with entry a + 1. Each run resets the devices
 * with the same seed and stops at a frame limit, and the tests then inspect the palette, figure
 * and options it left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "control/startup.h"
#include "devices/display.h"
#include "devices/frames.h"
#include "devices/tail.h"
#include "figure/colors.h"
#include "figure/figure.h"
#include "figure/options.h"
#include "support/test_host.h"

namespace {

TEST(ColorTable, HoldsTheStandardColoursAsBlueGreenRed) {
    resetDevices();
    EXPECT_EQ(colorTable().entry[1], 0);
    EXPECT_EQ(colorTable().entry[5], 42) << "pure red";
    EXPECT_EQ(colorTable().entry[2], 42 * 65536) << "pure blue";
    // Red is in the low byte, green in the next and blue in the third, so brown is red 42 with
    // green 21.
    EXPECT_EQ(colorTable().entry[7], 21 * 256 + 42) << "brown";
    setGraphicsMode();
    setPaletteEntry(3, 0);
    resetPaletteFromTable();
    for (int a = 0; a < 16; ++a)
        EXPECT_EQ(paletteEntry(a), colorTable().entry[a + 1]) << a;
}

TEST(RecolorLine, PicksEntriesTwoToSixteenWithOneDraw) {
    resetDevices(3);
    setGraphicsMode();
    std::mt19937 reference(3);
    std::set<PaletteColor> seen;
    for (int i = 0; i < 2000; ++i) {
        recolorLine(7);
        // The reference runs in step with the device, so a second draw in any recolouring would
        // upset every later comparison.
        const double r = static_cast<float>(reference() >> 8) * 0x1p-24F;
        // The floor is 0 to 14, so k is 2 to 16 and entry 1, black, is left out; r = 0.5 gives 7 +
        // 2 = 9.
        const int k = static_cast<int>(std::floor(r * 15)) + 2;
        ASSERT_EQ(paletteEntry(7), colorTable().entry[k]);
        seen.insert(paletteEntry(7));
    }
    EXPECT_EQ(seen.size(), 15U) << "every non-black colour, never black";
    EXPECT_FALSE(seen.count(0));
    EXPECT_EQ(paletteEntry(0), 0);
}

// Runs the program for some frames with a command line and returns at the exit path.
void runFor(std::uint64_t frames, const std::vector<std::string>& switches) {
    resetDevices(11);
    setCommandArguments(switches);
    setFrameLimit(frames);
    EXPECT_EQ(exitStatusOf(startProgram), 0);
}

TEST(Multicolor, EachLineGetsItsOwnAttributeAndLinesFifteenApartShareOne) {
    runFor(1, {"/L32", "/M", "/V"});
    // The remainder is 0 to 14, so no line is given attribute 0, the background.
    for (std::int16_t i = 1; i <= 32; ++i)
        EXPECT_EQ(figure().attr[i], i % 15 + 1) << "line " << i;
    EXPECT_EQ(figure().attr[1], 2);
    EXPECT_EQ(figure().attr[15], 1);
    EXPECT_EQ(figure().attr[16], figure().attr[1]);
    EXPECT_EQ(options().multicolor, flagTrue) << "kept with /V";
}

TEST(Multicolor, WithoutVaryColoursKeepsItsStartColoursForTheRun) {
    runFor(1, {"/L5", "/M", "/C12"});
    const PaletteTable atStart = palette();
    EXPECT_EQ(options().multicolor, flagFalse) << "cleared after start-up";
    // Seed and switches are the same as before, so a different palette could only come from the
    // additional frames.
    runFor(5000, {"/L5", "/M", "/C12"});
    EXPECT_EQ(palette(), atStart) << "no recolouring on bounces";
    EXPECT_NE(palette(), standardPalette()) << "the lines were recoloured at start";
    for (std::int16_t i = 1; i <= 5; ++i)
        EXPECT_EQ(figure().attr[i], i + 1) << "/M overrides /C";
}

TEST(VaryColors, RecoloursTheLineAttributeOnBouncesAndNeverTheBackground) {
    runFor(5000, {"/V", "/C12"});
    EXPECT_NE(paletteEntry(12), standardPalette()[12]) << "bounces recoloured attribute 12";
    EXPECT_EQ(paletteEntry(0), 0);
    for (int a = 1; a < 16; ++a) {
        if (a != 12) {
            EXPECT_EQ(paletteEntry(a), standardPalette()[a]) << a;
        }
    }
}

TEST(LineColor, WithoutSwitchesThePaletteStaysStandard) {
    runFor(5000, {"/C12"});
    EXPECT_EQ(palette(), standardPalette());
    EXPECT_EQ(figure().attr[1], 12);
}

}  // namespace
