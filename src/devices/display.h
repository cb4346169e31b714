#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "devices/rectangle.h"
#include "devices/screen_size.h"

// The 640 x 480 graphics screen: one attribute (0-15) per pixel and a palette that maps
// each attribute to a colour of 6-bit components.
inline constexpr int attributeCount = 16;

// A palette colour value: blue * 65536 + green * 256 + red, each component 0 to 63.
using PaletteColor = std::int32_t;
using PaletteTable = std::array<PaletteColor, attributeCount>;

constexpr PaletteColor paletteColor(int red, int green, int blue) {
    return blue * 65536 + green * 256 + red;
}
constexpr int redOf(PaletteColor c) {
    return c & 0xFF;
}
constexpr int greenOf(PaletteColor c) {
    return (c >> 8) & 0xFF;
}
constexpr int blueOf(PaletteColor c) {
    return (c >> 16) & 0xFF;
}

// A palette colour in 8-bit components, as pictures store it: each 6-bit component c
// becomes (c * 255 + 31) / 63, so 0, 21, 42, 63 give 0, 85, 170, 255.
struct Rgb8 {
    std::uint8_t red, green, blue;
};
constexpr Rgb8 rgb8(PaletteColor c) {
    const auto eightBit = [](int sixBit) {
        return static_cast<std::uint8_t>((sixBit * 255 + 31) / 63);
    };
    return {eightBit(redOf(c)), eightBit(greenOf(c)), eightBit(blueOf(c))};
}

// The standard 16 colours, attribute 0 black to 15 white.
const PaletteTable& standardPalette();

void resetDisplay();
void setGraphicsMode();
bool inGraphicsMode();
// Back to the text screen; the host sees the graphics screen one last time.
void leaveGraphicsMode();
// While the host takes its last look (the outputs being finished). Async-signal-safe.
bool graphicsBeingLeft();

// A solid line between two points, rounded to whole pixels and clipped to the screen.
void drawLine(float x1, float y1, float x2, float y2, int attribute);

// -1 leaves an entry unchanged.
void setPaletteEntry(int attribute, PaletteColor color);
void setPaletteFromTable(const PaletteTable& colors);

// Read functions for hosts and tests.
int pixelAttribute(int x, int y);
const std::uint8_t* framebuffer();  // pixelCount attributes, row by row
PaletteColor paletteEntry(int attribute);
const PaletteTable& palette();

// Counts every change of pixels or palette, so a host presents only when it moved.
std::uint64_t displayVersion();

// Rows of the screen, top to bottom; none when top > bottom.
struct ChangedRows {
    constexpr ChangedRows(int firstRow, int lastRow) : top(firstRow), bottom(lastRow) {}
    static constexpr ChangedRows all() { return {0, screenHeight - 1}; }
    static constexpr ChangedRows none() { return {screenHeight, -1}; }

    bool empty() const { return top > bottom; }
    bool operator==(const ChangedRows&) const = default;

    int top;
    int bottom;
};

// The rows that lines were drawn on since the presenter last took them; a palette change,
// a blank screen or a mode switch gives every row. Its one reader is the host that shows
// the screen as it changes: a second would take what the first has not seen.
ChangedRows takePresenterRows();

// The smallest rectangle holding every pixel drawn since the recorder last took it, or the
// whole screen after a palette change, a blank screen or a mode switch; empty when nothing
// was drawn. Pixels outside it are as they were at the last take. A drawn line costs four
// comparisons for this and the rows above together.
Rectangle takeRecorderArea();

// A line as drawLine set it: its endpoints clipped onto the screen, and its attribute.
struct DrawnLine {
    std::int16_t x1, y1, x2, y2;
    std::uint8_t attribute;
};

// The lines drawn since the presenter last took them, oldest first: drawn again in that
// order they give every pixel that changed meanwhile. Not complete, and then empty, when
// the screen changed in a way lines cannot say (a palette change, a blank screen, a mode
// switch) or more lines were drawn than are kept. Its one reader is the presenter that
// takes the changed rows too.
struct DrawnLines {
    std::span<const DrawnLine> lines;
    bool complete = false;
};
DrawnLines takeDrawnLines();

// The pixels drawLine set for a line, one run a row: visit(y, firstX, lastX) for each row
// the line crosses, from the end with the smaller x. At step k along the longer axis the
// other coordinate has moved floor((4k * shorter + 3 * longer) / (4 * longer)).
template <class Visit>
void forEachRun(const DrawnLine& line, Visit&& visit) {
    int x1 = line.x1;
    int y1 = line.y1;
    int x2 = line.x2;
    int y2 = line.y2;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int across = x2 - x1;
    const int down = std::abs(y2 - y1);
    const int rowStep = y2 < y1 ? -1 : 1;
    if (down >= across) {
        for (int k = 0; k <= down; ++k) {
            const int x = down == 0 ? x1 : x1 + (4 * k * across + 3 * down) / (4 * down);
            visit(y1 + k * rowStep, x, x);
        }
        return;
    }
    // Row j starts at step ceil((4j - 3) * across / (4 * down)).
    int first = 0;
    for (int j = 0; j <= down; ++j) {
        const int next =
            j == down ? across + 1 : ((4 * j + 1) * across + 4 * down - 1) / (4 * down);
        visit(y1 + j * rowStep, x1 + first, x1 + next - 1);
        first = next;
    }
}
