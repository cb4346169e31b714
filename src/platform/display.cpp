#include "platform/display.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/host.h"
#include "platform/pace.h"

namespace {

bool graphicsMode = false;
std::array<std::uint8_t, pixelCount> pixels{};
PaletteTable currentPalette{};
std::uint64_t version = 0;

constexpr double drawLineCostUs = 20;
constexpr double pixelCostUs = 2;
constexpr double paletteEntryCostUs = 5;
constexpr double paletteTableCostUs = 20;

bool validColor(PaletteColor c) {
    return c == -1 ||
           (c >= 0 && redOf(c) <= 63 && greenOf(c) <= 63 && blueOf(c) <= 63 && (c >> 24) == 0);
}

struct Point {
    std::int64_t x, y;
};

bool onScreen(Point p) {
    return p.x >= 0 && p.x < screenWidth && p.y >= 0 && p.y < screenHeight;
}

// The first edge an endpoint lies beyond, in the order left, right, top, bottom.
enum Edge { left, right, top, bottom, none };

Edge firstEdgeBeyond(Point p) {
    if (p.x < 0)
        return left;
    if (p.x > screenWidth - 1)
        return right;
    if (p.y < 0)
        return top;
    if (p.y > screenHeight - 1)
        return bottom;
    return none;
}

bool bothBeyondOneEdge(Point a, Point b) {
    return (a.x < 0 && b.x < 0) || (a.x >= screenWidth && b.x >= screenWidth) ||
           (a.y < 0 && b.y < 0) || (a.y >= screenHeight && b.y >= screenHeight);
}

// n / d rounded half away from zero, exactly.
std::int64_t divideRoundingAway(__int128 n, __int128 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const __int128 magnitude = ((n < 0 ? -n : n) * 2 + d) / (2 * d);
    return static_cast<std::int64_t>(n < 0 ? -magnitude : magnitude);
}

// Moves p onto the edge it lies beyond; its other coordinate follows the line to q.
void moveOntoEdge(Point& p, Point q, Edge edge) {
    if (edge == left || edge == right) {
        const std::int64_t edgeX = edge == left ? 0 : screenWidth - 1;
        p.y += divideRoundingAway(static_cast<__int128>(q.y - p.y) * (edgeX - p.x), q.x - p.x);
        p.x = edgeX;
    } else {
        const std::int64_t edgeY = edge == top ? 0 : screenHeight - 1;
        p.x += divideRoundingAway(static_cast<__int128>(q.x - p.x) * (edgeY - p.y), q.y - p.y);
        p.y = edgeY;
    }
}

// Clips both endpoints onto the screen; false when no part of the line is on it.
bool clip(Point& a, Point& b) {
    while (!onScreen(a) || !onScreen(b)) {
        if (bothBeyondOneEdge(a, b))
            return false;
        if (!onScreen(a)) {
            moveOntoEdge(a, b, firstEdgeBeyond(a));
        } else {
            moveOntoEdge(b, a, firstEdgeBeyond(b));
        }
    }
    return true;
}

// Halves to even, as nearbyint does in the default rounding mode, without a library call:
// a float of 2^23 or more has no fraction bits, so adding 2^23 rounds away the fraction.
float roundHalfToEven(float v) {
    constexpr float fractionFree = 8388608.0F;
    const float magnitude = std::fabs(v);
    if (!(magnitude < fractionFree))
        return v;
    const float rounded = (magnitude + fractionFree) - fractionFree;
    return v < 0 ? -rounded : rounded;
}

// Coordinates far beyond any screen are refused rather than overflow the clipping.
bool roundToPixel(float v, std::int64_t& out) {
    constexpr float limit = 1e15F;
    if (!(std::fabs(v) < limit))
        return false;
    out = static_cast<std::int64_t>(roundHalfToEven(v));
    return true;
}

// The pixel loops below step by an error term: at step k along the longer axis the other
// coordinate has moved floor(k * shorter / longer + 3/4), so the error starts at
// 3 * longer - 4 * longer, grows by 4 * shorter a step and carries at 0.

// A line at least as long down as across: one pixel per row.
void setPixelsAlongY(std::uint8_t* p, int rowStep, int longer, int shorter,
                     std::uint8_t attribute) {
    int error = -longer;
    for (int k = 0; k <= longer; ++k) {
        *p = attribute;
        error += 4 * shorter;
        const bool carry = error >= 0;
        error -= carry ? 4 * longer : 0;
        p += rowStep + (carry ? 1 : 0);
    }
}

// A line longer across than down, pixel by pixel: for steep ones, whose runs are short.
void setPixelsAlongX(std::uint8_t* p, int rowStep, int longer, int shorter,
                     std::uint8_t attribute) {
    int error = -longer;
    for (int k = 0; k <= longer; ++k) {
        *p = attribute;
        error += 4 * shorter;
        const bool carry = error >= 0;
        error -= carry ? 4 * longer : 0;
        p += 1 + (carry ? rowStep : 0);
    }
}

// A line longer across than down as one run of pixels per row. Row j starts at step
// ceil((4j - 3) * longer / (4 * shorter)); from row to row that start moves on by
// longer / shorter, kept as a whole part and a remainder so no division is left in the loop.
void setRunsAlongX(std::uint8_t* p, int rowStep, int longer, int shorter, std::uint8_t attribute) {
    const int divisor = 4 * shorter;
    const int wholeStep = longer / shorter;
    const int remainderStep = 4 * (longer % shorter);
    int start = (longer + divisor - 1) / divisor;  // row 1's first step
    int shortfall = divisor * start - longer;      // divisor * start - numerator, 0 to divisor - 1
    std::memset(p, attribute, start);
    p += start + rowStep;
    for (int j = 1; j < shorter; ++j) {
        int next = start + wholeStep;
        shortfall -= remainderStep;
        if (shortfall < 0) {
            ++next;
            shortfall += divisor;
        }
        std::memset(p, attribute, next - start);
        p += next - start + rowStep;
        start = next;
    }
    std::memset(p, attribute, longer + 1 - start);
}

// Runs shorter than this cost more as calls than as single pixels.
constexpr int shortestRun = 4;

// Sets the pixels from a to b, both on screen, from the endpoint with the smaller x along
// the longer axis; returns how many.
int setPixels(Point a, Point b, std::uint8_t attribute) {
    if (b.x < a.x)
        std::swap(a, b);
    const int dx = static_cast<int>(b.x - a.x);
    const int dy = static_cast<int>(b.y - a.y);
    const int down = std::abs(dy);
    const int rowStep = dy < 0 ? -screenWidth : screenWidth;
    std::uint8_t* start = pixels.data() + a.y * screenWidth + a.x;
    if (down >= dx) {
        setPixelsAlongY(start, rowStep, down, dx, attribute);
        return down + 1;
    }
    if (down == 0) {
        std::memset(start, attribute, dx + 1);
    } else if (dx / down < shortestRun) {
        setPixelsAlongX(start, rowStep, dx, down, attribute);
    } else {
        setRunsAlongX(start, rowStep, dx, down, attribute);
    }
    return dx + 1;
}

}  // namespace

const PaletteTable& standardPalette() {
    static constexpr PaletteTable table = {
        paletteColor(0, 0, 0),    paletteColor(0, 0, 42),   paletteColor(0, 42, 0),
        paletteColor(0, 42, 42),  paletteColor(42, 0, 0),   paletteColor(42, 0, 42),
        paletteColor(42, 21, 0),  paletteColor(42, 42, 42), paletteColor(21, 21, 21),
        paletteColor(21, 21, 63), paletteColor(21, 63, 21), paletteColor(21, 63, 63),
        paletteColor(63, 21, 21), paletteColor(63, 21, 63), paletteColor(63, 63, 21),
        paletteColor(63, 63, 63)};
    return table;
}

void resetDisplay() {
    graphicsMode = false;
    pixels.fill(0);
    currentPalette = standardPalette();
    ++version;
}

void setGraphicsMode() {
    pixels.fill(0);
    currentPalette = standardPalette();
    graphicsMode = true;
    ++version;
    activeHost().graphicsEntered();
}

bool inGraphicsMode() {
    return graphicsMode;
}

void leaveGraphicsMode() {
    if (!graphicsMode)
        return;
    activeHost().graphicsLeaving();
    graphicsMode = false;
}

void drawLine(float x1, float y1, float x2, float y2, int attribute) {
    chargeMachineTime(drawLineCostUs);
    Point a{};
    Point b{};
    if (!roundToPixel(x1, a.x) || !roundToPixel(y1, a.y) || !roundToPixel(x2, b.x) ||
        !roundToPixel(y2, b.y) || !clip(a, b)) {
        return;
    }
    const int count = setPixels(a, b, static_cast<std::uint8_t>(attribute & 0x0F));
    chargeMachineTime(pixelCostUs * count);
    ++version;
}

void setPaletteEntry(int attribute, PaletteColor color) {
    chargeMachineTime(paletteEntryCostUs);
    if (color == -1 || !validColor(color) || attribute < 0 || attribute >= attributeCount)
        return;
    currentPalette[attribute] = color;
    ++version;
}

void setPaletteFromTable(const PaletteTable& colors) {
    chargeMachineTime(paletteTableCostUs);
    for (PaletteColor c : colors) {
        if (!validColor(c))
            return;
    }
    for (int a = 0; a < attributeCount; ++a) {
        if (colors[a] != -1)
            currentPalette[a] = colors[a];
    }
    ++version;
}

int pixelAttribute(int x, int y) {
    return pixels[y * screenWidth + x];
}
const std::uint8_t* framebuffer() {
    return pixels.data();
}
PaletteColor paletteEntry(int attribute) {
    return currentPalette[attribute];
}
const PaletteTable& palette() {
    return currentPalette;
}
std::uint64_t displayVersion() {
    return version;
}
