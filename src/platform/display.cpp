#include "platform/display.h"

#include <cmath>
#include <cstdlib>

#include "platform/host_interface.h"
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

// Coordinates far beyond any screen are refused rather than overflow the clipping.
bool roundToPixel(float v, std::int64_t& out) {
    constexpr float limit = 1e15F;
    if (!(std::fabs(v) < limit))
        return false;
    out = static_cast<std::int64_t>(std::nearbyint(v));  // halves to even
    return true;
}

int setPixels(Point a, Point b, std::uint8_t attribute) {
    if (b.x < a.x)
        std::swap(a, b);
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    const bool alongY = std::llabs(dy) >= dx;
    const std::int64_t longer = alongY ? std::llabs(dy) : dx;
    const std::int64_t shorter = alongY ? dx : std::llabs(dy);
    const int stepY = dy < 0 ? -1 : 1;
    for (std::int64_t k = 0; k <= longer; ++k) {
        // floor(k * shorter / longer + 3/4), in integers
        const std::int64_t side = longer == 0 ? 0 : (4 * k * shorter + 3 * longer) / (4 * longer);
        const std::int64_t x = alongY ? a.x + side : a.x + k;
        const std::int64_t y = alongY ? a.y + stepY * k : a.y + stepY * side;
        pixels[y * screenWidth + x] = attribute;
    }
    return static_cast<int>(longer + 1);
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
