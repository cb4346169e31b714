/*
 * Checks the drawing of lines, the palette and the record of drawn lines through the display's own
 * functions. Line tests draw on a freshly reset display and read the lit pixels back as a set, so
 * the order of drawing does not matter and a stray pixel fails the comparison. Fixed cases pin
 * rounding and clipping exactly, and a seeded sweep of far-off lines checks the general rule. The
 * rest covers which palette values are accepted, when the kept lines can stand for the screen, and
 * what entering graphics mode resets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "devices/display.h"
#include "support/test_host.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Any attribute other than 0 counts as set, so a line drawn in attribute 0 would not show here.
Pixels setPixels() {
    Pixels set;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (pixelAttribute(x, y) != 0)
                set.emplace(x, y);
        }
    }
    return set;
}

// The reset comes first so that the result holds this line alone.
Pixels lineFrom(float x1, float y1, float x2, float y2) {
    resetDisplay();
    drawLine(x1, y1, x2, y2, 7);
    return setPixels();
}

// Both ends are included: row(3, 0, 2) is the three pixels x = 0, 1 and 2.
Pixels row(int y, int fromX, int toX) {
    Pixels set;
    for (int x = fromX; x <= toX; ++x)
        set.emplace(x, y);
    return set;
}

Pixels column(int x, int fromY, int toY) {
    Pixels set;
    for (int y = fromY; y <= toY; ++y)
        set.emplace(x, y);
    return set;
}

struct LineCase {
    const char* what;
    float x1, y1, x2, y2;
    Pixels expected;
};

TEST(DrawLine, SetsExactlyTheExpectedPixels) {
    resetDevices();
    // In the shallow case the row changes at x = 1, where the exact line is only at y = 0.25, so a
    // pixel need not be the nearest one. From (-1, -1) to (1, 0), moving onto x = 0 gives y =
    // -0.5, which becomes 0, hence (0, 0). From (-1, 1) to (3, -1), the first endpoint moves to y
    // = 0.5, which rounds to (0, 0); the second then meets the top edge at that same point,
    // leaving one pixel.
    const LineCase cases[] = {
        {"clipped at the left edge", -0.7F, 10, 100.2F, 10, row(10, 0, 100)},
        {"both ends beyond the left edge", -0.8F, 10, -0.8F, 200, {}},
        {"shallow slope", 0, 0, 4, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"same pixels drawn from the other end",
         4,
         1,
         0,
         0,
         {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"equal endpoints set one pixel", 5, 5, 5, 5, {{5, 5}}},
        {"halves round to even: 0.5 to 0, 2.5 to 2", 0.5F, 3, 2.5F, 3, row(3, 0, 2)},
        {"halves round to even: 1.5 to 2", 1.5F, 3, 3.5F, 3, row(3, 2, 4)},
        {"639.5 rounds to 640, clipped to 639", 630, 7, 639.5F, 7, row(7, 630, 639)},
        {"clipped at the right edge", 600, 20, 700, 20, row(20, 600, 639)},
        {"clipped at the top edge", 30, -50, 30, 10, column(30, 0, 10)},
        {"clipped at the bottom edge", 30, 470, 30, 900, column(30, 470, 479)},
        {"both beyond the right edge", 640, 0, 700, 479, {}},
        {"both beyond the bottom edge", 0, 480, 639, 600, {}},
        {"steep line runs along y", 0, 0, 1, 4, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {"diagonal through the corner", -10, -10, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // An endpoint beyond two edges moves onto the left one first: onto the top first,
        // it would land on (1, 0).
        {"beyond the left and the top edges", -1, -1, 1, 0, {{0, 0}, {1, 0}}},
        // The first endpoint moves first: the second first would end on (1, 0).
        {"both endpoints off screen", -1, 1, 3, -1, {{0, 0}}},
        {"cut off past two edges at a corner",
         636,
         476,
         650,
         490,
         {{636, 476}, {637, 477}, {638, 478}, {639, 479}}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(lineFrom(c.x1, c.y1, c.x2, c.y2), c.expected) << c.what;
    }
}

TEST(DrawLine, ClippingKeepsTheLineItsSlope) {
    resetDevices();
    // From (-10, 0) to (10, 10): entering at x = 0 the line stands at y = 5.
    const Pixels pixels = lineFrom(-10, 0, 10, 10);
    EXPECT_TRUE(pixels.count({0, 5})) << "entry point";
    EXPECT_TRUE(pixels.count({10, 10})) << "far end";
    // The line is longer in x than in y, so it has one pixel for each x from 0 to 10.
    EXPECT_EQ(pixels.size(), 11U);
    // A line that only passes by a corner outside the screen draws nothing.
    EXPECT_TRUE(lineFrom(-20, 5, 5, -20).empty());
}

// Distance from a pixel to the segment between the rounded endpoints.
double distanceToSegment(double px, double py, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    // t is how far along the segment the nearest point lies, 0 at the first endpoint and 1 at the
    // second. Equal endpoints have length 0 and would divide 0 by 0, so t is set to 0 and the
    // distance is measured to that point.
    double t = length2 == 0 ? 0 : ((px - x1) * dx + (py - y1) * dy) / length2;
    // Without the clamp, a pixel beyond an endpoint but in line with the segment would count as
    // lying on it.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// A pixel computed off screen would land on another row or wrap round; every pixel set
// must lie on the line itself, and an endpoint on screen is always set.
TEST(DrawLine, AnySweepOfFarLinesEndsWithEveryPixelOnTheLine) {
    resetDevices();
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other numbers with another one, so the checks below hold for any lines.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> far(-5000.0F, 5000.0F);
    // Reaches a little past both sides of the screen, so that clipping by a pixel or two occurs as
    // well as clipping from far away.
    std::uniform_real_distribution<float> near(-2.0F, 642.0F);
    int drawn = 0;
    for (int i = 0; i < 3000; ++i) {
        // Even turns put x1 and y2 near the screen, one coordinate of each endpoint, which makes a
        // crossing likelier; odd turns leave all four far.
        const bool nearScreen = i % 2 == 0;
        const float x1 = nearScreen ? near(generator) : far(generator);
        const float y1 = far(generator);
        const float x2 = far(generator);
        const float y2 = nearScreen ? near(generator) : far(generator);
        const Pixels pixels = lineFrom(x1, y1, x2, y2);
        drawn += pixels.empty() ? 0 : 1;
        for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
            // Endpoints are rounded as the display rounds them, halves to even, before asking
            // whether they are on screen: 639.5 becomes 640 and is off it.
            const auto end =
                std::pair{static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))};
            const bool onScreen = end.first >= 0 && end.first < screenWidth && end.second >= 0 &&
                                  end.second < screenHeight;
            ASSERT_TRUE(!onScreen || pixels.count(end))
                << "endpoint " << x << "," << y << " of " << x1 << "," << y1 << " - " << x2 << ","
                << y2;
        }
        for (const auto& [x, y] : pixels) {
            // The allowance of 1.5 covers a pixel beside the exact line, as in the shallow case
            // above, and the rounding where a clipped line enters. A pixel wrapped to the far side
            // of the screen would normally miss by much more.
            ASSERT_LE(distanceToSegment(x, y, std::nearbyint(x1), std::nearbyint(y1),
                                        std::nearbyint(x2), std::nearbyint(y2)),
                      1.5)
                << "pixel " << x << "," << y << " of " << x1 << "," << y1 << " - " << x2 << ","
                << y2;
        }
    }
    // Lines that set no pixels pass the checks above without testing anything, so a fair share of
    // the 3000 must draw.
    EXPECT_GT(drawn, 300) << "lines that cross the screen draw";
}

TEST(Palette, EntriesChangeOnlyWithValidValues) {
    resetDevices();
    setGraphicsMode();
    EXPECT_EQ(palette(), standardPalette());
    setPaletteEntry(7, paletteColor(63, 0, 0));
    // Red is the lowest byte of an entry, so full red, 63, is the number 63 itself.
    EXPECT_EQ(paletteEntry(7), 63);
    setPaletteEntry(7, -1);
    EXPECT_EQ(paletteEntry(7), 63) << "-1 keeps the entry";

    PaletteTable table = standardPalette();
    table[3] = -1;
    table[4] = paletteColor(1, 2, 3);
    // Entry 3 gets a value of its own before the table is loaded; otherwise a skipped entry would
    // look the same as one loaded with its standard colour.
    setPaletteEntry(3, paletteColor(0, 0, 9));
    setPaletteFromTable(table);
    EXPECT_EQ(paletteEntry(3), paletteColor(0, 0, 9)) << "-1 skips an entry";
    EXPECT_EQ(paletteEntry(4), paletteColor(1, 2, 3));

    // Colour parts run from 0 to 63, so 64 is the first bad value.
    table[5] = paletteColor(64, 0, 0);
    setPaletteFromTable(table);
    table[5] = standardPalette()[5];
    // Entry 7 held 63 until the earlier load, whose table had the standard colour there.
    EXPECT_EQ(paletteEntry(7), standardPalette()[7]) << "loaded by the valid table";
    setPaletteEntry(7, paletteColor(1, 1, 1));
    PaletteTable invalid = standardPalette();
    // The bad value stands in entry 0 and the check is on entry 7: had the load merely passed over
    // the bad entry, entry 7 would be back at its standard colour.
    invalid[0] = paletteColor(0, 70, 0);
    setPaletteFromTable(invalid);
    EXPECT_EQ(paletteEntry(7), paletteColor(1, 1, 1))
        << "a table with one bad value changes nothing";
}

// What lines cannot say makes the kept lines incomplete until the presenter has taken them.
TEST(DrawnLines, AreCompleteOnlyWhileLinesAloneChangedTheScreen) {
    resetDevices();
    // The first take discards whatever was kept before, so the result depends only on the change
    // and the one line drawn after it.
    const auto lineAfter = [](const std::function<void()>& change) {
        takeDrawnLines();
        change();
        drawLine(1, 2, 30, 4, 9);
        return takeDrawnLines();
    };
    const DrawnLines alone = lineAfter([] {});
    ASSERT_TRUE(alone.complete);
    ASSERT_EQ(alone.lines.size(), 1U);
    const DrawnLine& line = alone.lines.front();
    EXPECT_EQ(std::tie(line.x1, line.y1, line.x2, line.y2, line.attribute),
              std::make_tuple(1, 2, 30, 4, 9));
    // A line wholly outside the screen changes no pixel, so the record can still account for the
    // picture.
    EXPECT_TRUE(lineAfter([] { drawLine(-50, -50, -10, -10, 3); }).complete) << "off screen";
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a palette entry", [] { setPaletteEntry(3, paletteColor(1, 2, 3)); }},
        {"the palette", [] { setPaletteFromTable(standardPalette()); }},
        {"the graphics screen entered", [] { setGraphicsMode(); }},
        {"the display reset", [] { resetDisplay(); }},
        {"more lines than are kept",
         [] {
             // Overflow is treated like the other changes: the record is given up as a whole, not
             // returned with its first lines only.
             for (int i = 0; i < 5000; ++i)
                 drawLine(0, 0, 10, 10, 1);
         }},
    };
    for (const auto& [what, change] : changes) {
        const DrawnLines drawn = lineAfter(change);
        EXPECT_FALSE(drawn.complete) << what;
        EXPECT_TRUE(drawn.lines.empty()) << what;
        // Taking the lines starts a new record, so one incomplete take does not spoil the next.
        EXPECT_TRUE(lineAfter([] {}).complete) << "after " << what;
    }
}

TEST(GraphicsMode, BlanksTheScreenAndResetsThePalette) {
    resetDevices();
    setGraphicsMode();
    drawLine(0, 0, 639, 479, 7);
    setPaletteEntry(7, paletteColor(1, 2, 3));
    // Entered again while already in graphics mode, which must still clear the line and the
    // changed entry.
    setGraphicsMode();
    EXPECT_TRUE(setPixels().empty());
    EXPECT_EQ(palette(), standardPalette());
    EXPECT_EQ(standardPalette()[4], 42) << "red";
    // Blue sits two bytes above red, hence the factor 65536.
    EXPECT_EQ(standardPalette()[1], 42 * 65536) << "blue";
}

}  // namespace
