/*
 * Checks how changed runs of pixels are gathered and handed out as rectangles. Changes are noted
 * with add or addRows, and take turns them into rectangles from top to bottom and forgets them, so
 * a second take gives nothing. The price of a rectangle passed to take decides between many tight
 * ones and few loose ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "devices/display.h"
#include "parts/picture/changed_bands.h"

namespace {

// Copies the rectangles out of the span, so that they can be compared with a list.
std::vector<Rectangle> taken(ChangedBands& bands, int rectCost) {
    const std::span<const Rectangle> rects = bands.take(rectCost);
    return {rects.begin(), rects.end()};
}

long area(const std::vector<Rectangle>& rects) {
    long pixels = 0;
    for (const Rectangle& r : rects)
        pixels += static_cast<long>(r.width) * r.height;
    return pixels;
}

bool inside(const Rectangle& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// A steep line from the top left to the bottom, half as far across as down.
constexpr DrawnLine steep{0, 0, 240, screenHeight - 1, 7};

TEST(ChangedBands, NothingChangedGivesNoRectangleAndATakeForgets) {
    ChangedBands bands;
    EXPECT_TRUE(taken(bands, 2500).empty());
    bands.add(5, 10, 20);
    // The last column is inclusive: 10 to 20 is a width of 11. The rows of addRows below count the
    // same way.
    EXPECT_EQ(taken(bands, 2500), (std::vector<Rectangle>{{10, 5, 11, 1}}));
    EXPECT_TRUE(taken(bands, 2500).empty());
}

TEST(ChangedBands, WholeRowsAreOneRectangle) {
    ChangedBands bands;
    bands.addRows({10, 20});
    EXPECT_EQ(taken(bands, 2500), (std::vector<Rectangle>{{0, 10, screenWidth, 11}}));
    bands.addRows(ChangedRows::none());
    EXPECT_TRUE(taken(bands, 2500).empty());
}

// Every pixel noted is in a rectangle, and each rectangle ends on changed rows and columns.
TEST(ChangedBands, ASlantGivesBandsThatHoldEveryPixelAndLittleElse) {
    // With rectangles for free, each group of 8 rows gets its own; half a column a row makes 4
    // steps, hence 5 columns and 40 pixels a group. The middle case allows a quarter of the box,
    // 28920 pixels.
    const struct {
        const char* name;
        int rectCost;
        int fewest;
        int most;
        long mostPixels;
    } cases[] = {
        // The box is 241 x 480; a group of 8 rows of the line spans 5 columns.
        {"free rectangles: one for each group of rows", 0, ChangedBands::groups,
         ChangedBands::groups, ChangedBands::groups * 8L * 5},
        {"a few bands, far less than the box", 2500, 3, 30, 241L * screenHeight / 4},
        {"rectangles dearer than the box's spare pixels: the box", 1000000, 1, 1,
         241L * screenHeight},
    };
    for (const auto& c : cases) {
        ChangedBands bands;
        std::vector<std::array<int, 3>> runs;
        // The line starts in row 0 and gives one run for each row going down, so the index in runs
        // is also the row; the lookup by row further down relies on it.
        forEachRun(steep, [&](int y, int first, int last) {
            bands.add(y, first, last);
            runs.push_back({y, first, last});
        });
        const std::vector<Rectangle> rects = taken(bands, c.rectCost);
        EXPECT_GE(static_cast<int>(rects.size()), c.fewest) << c.name;
        EXPECT_LE(static_cast<int>(rects.size()), c.most) << c.name;
        for (const auto& [y, first, last] : runs) {
            for (int x = first; x <= last; ++x) {
                const bool held = std::any_of(rects.begin(), rects.end(),
                                              [&](const Rectangle& r) { return inside(r, x, y); });
                EXPECT_TRUE(held) << c.name << ": " << x << ", " << y;
            }
        }
        // The first row below the previous rectangle; starting at or after it proves both the
        // order and that no two overlap.
        int below = 0;
        for (const Rectangle& r : rects) {
            EXPECT_GE(r.y, below) << c.name << ": top to bottom, apart";
            below = r.y + r.height;
            const auto runOf = [&](int y) { return runs[static_cast<std::size_t>(y)]; };
            // The line moves right on its way down, so the top row of a band holds its leftmost
            // pixel and the bottom row its rightmost.
            EXPECT_EQ(r.x, runOf(r.y)[1]) << c.name << ": starts on the top row's run";
            EXPECT_EQ(r.x + r.width - 1, runOf(r.y + r.height - 1)[2])
                << c.name << ": ends on the bottom row's run";
        }
        EXPECT_LE(area(rects), c.mostPixels) << c.name;
    }
}

TEST(ChangedBands, ChangesFarApartAreRectanglesApart) {
    ChangedBands bands;
    bands.add(0, 0, 9);
    bands.add(400, 600, 609);
    EXPECT_EQ(taken(bands, 2500), (std::vector<Rectangle>{{0, 0, 10, 1}, {600, 400, 10, 1}}));
    // Rows 0 and 1 share a group, so the box of 610 x 2 is given although only 20 pixels changed.
    bands.add(0, 0, 9);
    bands.add(1, 600, 609);
    EXPECT_EQ(taken(bands, 2500), (std::vector<Rectangle>{{0, 0, 610, 2}}))
        << "in the same group of rows, a row's changes are one span";
}

}  // namespace
