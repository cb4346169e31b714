/*
 * Draws random lines of many kinds with drawLine and checks the result in two independent ways.
 * Each entry of the table of kinds turns a generator with a fixed seed into lines, so a failing
 * line can be made again. The first test gives every line to a plain reference as well and
 * compares pixels, machine time and display version. The second takes the lines the display kept,
 * replays their runs into a screen of its own and compares that. Pixels pile up over a whole kind,
 * so both sides must start from a blank screen together.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "devices/display.h"
#include "devices/pace.h"
#include "support/reference_line.h"
#include "support/test_host.h"

namespace {

// Endpoints as drawLine receives them, still unrounded, so a kind can put them on halves or off
// the screen.
struct Line {
    float x1, y1, x2, y2;
};

using Generator = std::mt19937;

float uniform(Generator& g, float from, float to) {
    return std::uniform_real_distribution<float>(from, to)(g);
}
int whole(Generator& g, int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(g);
}
// Pixel centres lie on whole numbers, so -0.5 to 639.5 gives each of the 640 columns a stretch one
// unit wide.
float onScreenX(Generator& g) {
    return uniform(g, -0.5F, 639.5F);
}
float onScreenY(Generator& g) {
    return uniform(g, -0.5F, 479.5F);
}

// A point beyond the given edge (0 left, 1 right, 2 top, 3 bottom), up to `reach` away.
void beyondEdge(Generator& g, int edge, float reach, float& x, float& y) {
    // Both coordinates start on the screen and only the one the edge concerns is replaced, so the
    // point lies beyond one edge and not beyond a corner.
    x = onScreenX(g);
    y = onScreenY(g);
    if (edge == 0)
        x = uniform(g, -reach, -0.5F);
    if (edge == 1)
        x = uniform(g, 639.5F, 639.5F + reach);
    if (edge == 2)
        y = uniform(g, -reach, -0.5F);
    if (edge == 3)
        y = uniform(g, 479.5F, 479.5F + reach);
}

// The range is three sizes wide with the screen as its middle third, so about one value in three
// is on the screen.
float offScreenOrNot(Generator& g, float size) {
    return uniform(g, -size, 2 * size);
}

// The values that sit on an edge, just inside or just outside it, or on a half between.
float nearEdge(Generator& g, int last) {
    // With last = 639 the results run from -1.5 to 1.5 or from 637.5 to 640.5.
    const float offsets[] = {-1.5F, -1, -0.5F, 0, 0.5F, 1, 1.5F};
    const float edge = whole(g, 0, 1) == 0 ? 0.0F : static_cast<float>(last);
    return edge + offsets[whole(g, 0, 6)];
}

struct LineKind {
    const char* what;
    std::function<Line(Generator&)> make;
};

const LineKind kinds[] = {
    {"anywhere on the screen, every octant",
     [](Generator& g) {
         // Braces evaluate their elements from left to right, so the draws come in a fixed order;
         // the arguments of a function call would not promise that.
         return Line{onScreenX(g), onScreenY(g), onScreenX(g), onScreenY(g)};
     }},
    {"endpoints on halves, which round to even",
     [](Generator& g) {
         // For 639 this gives -2.5 to 642.5, so some endpoints are off the screen. Rounding to
         // even sends 0.5 to 0 but 1.5 to 2.
         auto half = [&](int last) { return static_cast<float>(whole(g, -3, last + 3)) + 0.5F; };
         return Line{half(639), half(479), half(639), half(479)};
     }},
    {"one endpoint beyond one edge",
     [](Generator& g) {
         Line l{onScreenX(g), onScreenY(g), 0, 0};
         beyondEdge(g, whole(g, 0, 3), whole(g, 0, 1) == 0 ? 50.0F : 3000.0F, l.x2, l.y2);
         // The outside point is the start of about half the lines and the end of the others, so
         // both ends get clipped.
         if (whole(g, 0, 1) == 0) {
             std::swap(l.x1, l.x2);
             std::swap(l.y1, l.y2);
         }
         return l;
     }},
    {"one endpoint beyond a corner",
     [](Generator& g) {
         const float x = whole(g, 0, 1) == 0 ? uniform(g, -900, -0.5F) : uniform(g, 639.5F, 1500);
         const float y = whole(g, 0, 1) == 0 ? uniform(g, -900, -0.5F) : uniform(g, 479.5F, 1400);
         return Line{x, y, onScreenX(g), onScreenY(g)};
     }},
    {"both endpoints off the screen: crossing it, passing by or rejected",
     [](Generator& g) {
         return Line{offScreenOrNot(g, 640), offScreenOrNot(g, 480), offScreenOrNot(g, 640),
                     offScreenOrNot(g, 480)};
     }},
    {"huge coordinates, some refused",
     [](Generator& g) {
         // From 2^23 = 8388608 on, a float has no room for halves, so 8388608.5F is stored as
         // 8388608, while -4194304.5F keeps its half.
         const float specials[] = {1e15F,
                                   -1e15F,
                                   9.99e14F,
                                   -9.99e14F,
                                   std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN(),
                                   8388608.5F,
                                   -4194304.5F};
         auto huge = [&] {
             if (whole(g, 0, 7) == 0)
                 return specials[whole(g, 0, 7)];
             // Drawing the exponent first makes every scale from 10^3 to 10^14 equally likely; one
             // uniform draw up to 10^14 would hardly ever give a small coordinate.
             const float scale = std::pow(10.0F, static_cast<float>(whole(g, 3, 14)));
             return uniform(g, -scale, scale);
         };
         return whole(g, 0, 1) == 0 ? Line{huge(), huge(), huge(), huge()}
                                    : Line{onScreenX(g), onScreenY(g), huge(), huge()};
     }},
    {"points, horizontal, vertical and 45 degree lines",
     [](Generator& g) {
         const float x = offScreenOrNot(g, 640);
         const float y = offScreenOrNot(g, 480);
         const float t = uniform(g, -1000, 1000);
         switch (whole(g, 0, 4)) {
             case 0:
                 return Line{x, y, x, y};
             case 1:
                 return Line{x, y, x + t, y};
             case 2:
                 return Line{x, y, x, y + t};
             case 3:
                 return Line{x, y, x + t, y + t};
             default:
                 return Line{x, y, x + t, y - t};
         }
     }},
    {"endpoints on, just inside or just outside an edge",
     [](Generator& g) {
         // Each coordinate chooses for itself and is near an edge two times in three, so about
         // four points in nine are near a corner.
         auto x = [&] { return whole(g, 0, 2) == 0 ? onScreenX(g) : nearEdge(g, 639); };
         auto y = [&] { return whole(g, 0, 2) == 0 ? onScreenY(g) : nearEdge(g, 479); };
         return Line{x(), y(), x(), y()};
     }},
    {"short lines of 1 to 8 pixels near the edges",
     [](Generator& g) {
         const float x = uniform(g, -8, 648);
         const float y = uniform(g, -8, 488);
         return Line{x, y, x + uniform(g, -8, 8), y + uniform(g, -8, 8)};
     }},
};

// Draws the line as well as measuring it, so it must be called just once for each line given to
// the reference.
double chargeOf(const Line& l, int attribute) {
    const double before = machineTime();
    drawLine(l.x1, l.y1, l.x2, l.y2, attribute);
    return (machineTime() - before) * 1e6;
}

// Every kind of line, drawn over the same screen by drawLine and by the plain reference:
// the same pixels, the same machine time charged, the version moved only by a drawn line.
TEST(DrawLine, SetsExactlyThePixelsOfThePlainReference) {
    constexpr int linesPerKind = 20000;
    constexpr int linesBetweenComparisons = 16;
    for (const LineKind& kind : kinds) {
        resetDevices();
        // At speed 1 the machine time charged is not scaled, which the expected 20 + 2 per pixel
        // relies on.
        startPacing(1);
        Screen expected{};
        // Seeding again for each kind keeps its lines the same when kinds are added or moved in
        // the table.
        Generator generator(2024);
        for (int i = 0; i < linesPerKind; ++i) {
            const Line l = kind.make(generator);
            const int attribute = i % 18;  // 16 and 17 keep their low four bits
            const std::uint64_t version = displayVersion();
            const int count = referenceDrawLine(expected, l.x1, l.y1, l.x2, l.y2, attribute);
            const double chargeUs = chargeOf(l, attribute);
            const auto context = [&] {
                return testing::Message() << kind.what << ": line " << i << " (" << l.x1 << ", "
                                          << l.y1 << ") - (" << l.x2 << ", " << l.y2 << ")";
            };
            // A line of 100 pixels costs 220 us and one that sets no pixel still costs 20. The
            // charge is the difference of two running times in seconds, so it is compared with a
            // tolerance.
            ASSERT_NEAR(chargeUs, 20 + 2 * count, 1e-3) << context();
            ASSERT_EQ(displayVersion() - version, count > 0 ? 1U : 0U) << context();
            // Comparing a whole screen costs far more than drawing a line, so it is done once in
            // 16 lines. The last regular comparison comes at i = 19984, and the extra one at 19999
            // covers the lines after it.
            if (i % linesBetweenComparisons == 0 || i == linesPerKind - 1) {
                ASSERT_EQ(std::memcmp(framebuffer(), expected.data(), pixelCount), 0)
                    << context() << " or one of the " << linesBetweenComparisons
                    << " lines before it";
            }
        }
    }
}

// Draws the lines the display kept, one run a row, over a copy of the screen as it was.
void replay(const DrawnLines& drawn, Screen& screen) {
    for (const DrawnLine& line : drawn.lines) {
        int lastRow = -1;
        int rows = 0;
        forEachRun(line, [&](int y, int firstX, int lastX) {
            ASSERT_TRUE(rows == 0 || std::abs(y - lastRow) == 1) << "rows in turn";
            ASSERT_LE(firstX, lastX);
            // The attribute is written as it was kept, so a line drawn with 17 matches the screen
            // only if the display kept it as 1.
            std::memset(&screen[y * screenWidth + firstX], line.attribute, lastX - firstX + 1);
            lastRow = y;
            ++rows;
        });
        // Both end rows count: a line from row 3 to row 7 has five runs.
        ASSERT_EQ(rows, std::abs(line.y2 - line.y1) + 1) << "one run a row";
    }
}

// The lines a presenter takes, drawn again run by run, give the screen drawLine made.
TEST(DrawLine, ItsKeptLinesDrawnAgainGiveTheSameScreen) {
    constexpr int linesPerKind = 20000;
    constexpr int linesPerTake = 16;
    for (const LineKind& kind : kinds) {
        resetDevices();
        resetDisplay();
        takeDrawnLines();  // none kept across the blank screen
        Screen replayed{};
        Generator generator(7);
        for (int i = 1; i <= linesPerKind; ++i) {
            const Line l = kind.make(generator);
            drawLine(l.x1, l.y1, l.x2, l.y2, i % 18);
            if (i % linesPerTake != 0)
                continue;
            const DrawnLines drawn = takeDrawnLines();
            // The 16 lines between two takes must fit in what the display keeps, or the replay
            // would lack some of them.
            ASSERT_TRUE(drawn.complete) << kind.what;
            replay(drawn, replayed);
            ASSERT_EQ(std::memcmp(framebuffer(), replayed.data(), pixelCount), 0)
                << kind.what << ": the " << linesPerTake << " lines up to line " << i;
        }
    }
}

}  // namespace
