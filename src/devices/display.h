#pragma once

#include <array>
#include <cstdint>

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
