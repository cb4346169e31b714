/*
 * Keeps the program's screen in memory: one attribute per pixel, a palette that gives the
 * attributes their colors, and a version number that rises when either is written. Drawing also
 * records what changed, as a box around the drawn pixels and as a list of lines, so that the
 * presenter and the recorder can fetch just that part. Each reader takes its area at its own pace,
 * and taking one passes the pending box on to the other. Line and palette calls charge machine
 * time even when they change nothing.
 */
#include "devices/display.h"

#include <algorithm>
#include <csignal>
#include <utility>

#include "devices/host.h"
#include "devices/line_clip.h"
#include "devices/line_raster.h"
#include "devices/pace.h"

namespace {

bool graphicsMode = false;
volatile std::sig_atomic_t leaving = 0;  // read by signal handlers
std::array<std::uint8_t, pixelCount> pixels{};
PaletteTable currentPalette{};
std::uint64_t version = 0;

// Where pixels were drawn, from the smallest to the largest row and column.
struct DrawnBox {
    // The starting values make an empty box: the first real box added replaces them all through
    // min and max, and adding an empty box to another changes nothing.
    int left = screenWidth;
    int top = screenHeight;
    int right = -1;
    int bottom = -1;

    bool empty() const { return top > bottom; }
    void add(const DrawnBox& other) {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};
constexpr DrawnBox wholeScreen{0, 0, screenWidth - 1, screenHeight - 1};

// Drawn since either reader last took its area, and what each has not taken yet.
DrawnBox drawn = wholeScreen;
// Both start empty, yet each reader's first take returns the whole screen, since drawn starts as
// that.
DrawnBox forPresenter;
DrawnBox forRecorder;

// The presenter's lines: enough for every line drawn between two presents at any pace a
// window keeps (a line charges at least 20 us, a present comes every 16 ms).
constexpr std::size_t keptLines = 2048;
std::array<DrawnLine, keptLines> lines{};
std::size_t lineCount = 0;
bool linesComplete = false;

void markAllRowsChanged() {
    drawn = wholeScreen;
    linesComplete = false;
}

// The reader's area, with what was drawn meanwhile handed to the other reader too.
DrawnBox take(DrawnBox& mine, DrawnBox& other) {
    // The pending box must reach both readers before it is cleared, or the other one would miss
    // those pixels.
    other.add(drawn);
    mine.add(drawn);
    drawn = {};
    return std::exchange(mine, {});
}

constexpr double drawLineCostUs = 20;
constexpr double pixelCostUs = 2;
constexpr double paletteEntryCostUs = 5;
constexpr double paletteTableCostUs = 20;

bool validColor(PaletteColor c) {
    // -1 marks a table entry to be left as it is, not a color.
    return c == -1 ||
           (c >= 0 && redOf(c) <= 63 && greenOf(c) <= 63 && blueOf(c) <= 63 && (c >> 24) == 0);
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
    markAllRowsChanged();
    ++version;
}

void setGraphicsMode() {
    pixels.fill(0);
    currentPalette = standardPalette();
    graphicsMode = true;
    markAllRowsChanged();
    ++version;
    // Called last, so the host finds a cleared screen and the standard palette when it is told.
    activeHost().graphicsEntered();
}

bool inGraphicsMode() {
    return graphicsMode;
}

bool graphicsBeingLeft() {
    return leaving != 0;
}

void leaveGraphicsMode() {
    if (!graphicsMode)
        return;
    // Raised around the host's call, so that a signal handler can tell that leaving is under way.
    leaving = 1;
    activeHost().graphicsLeaving();
    leaving = 0;
    graphicsMode = false;
}

void drawLine(float x1, float y1, float x2, float y2, int attribute) {
    PixelPoint a{};
    PixelPoint b{};
    if (!roundToPixel(x1, a.x) || !roundToPixel(y1, a.y) || !roundToPixel(x2, b.x) ||
        !roundToPixel(y2, b.y) || !clipLine(a, b)) {
        chargeMachineTime(drawLineCostUs);
        return;
    }
    // Noted before the drawing, so that the endpoints are not kept across its call.
    drawn.add({static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
               static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y))});
    const auto drawnAttribute = static_cast<std::uint8_t>(attribute & 0x0F);
    if (lineCount < keptLines) {
        lines[lineCount] = {static_cast<std::int16_t>(a.x), static_cast<std::int16_t>(a.y),
                            static_cast<std::int16_t>(b.x), static_cast<std::int16_t>(b.y),
                            drawnAttribute};
    }
    // Counted even when the list is full: a count above 2048 tells takeDrawnLines that lines were
    // left out.
    ++lineCount;
    const int count = setPixels(pixels.data(), a, b, drawnAttribute);
    // Charged after the drawing, in the same order, in one call: nothing is live across it.
    chargeMachineTime(drawLineCostUs, pixelCostUs * count);
    ++version;
}

void setPaletteEntry(int attribute, PaletteColor color) {
    chargeMachineTime(paletteEntryCostUs);
    if (color == -1 || !validColor(color) || attribute < 0 || attribute >= attributeCount)
        return;
    currentPalette[attribute] = color;
    // Pixels hold attributes, not colors, so one new palette entry can change the look of any row.
    markAllRowsChanged();
    ++version;
}

void setPaletteFromTable(const PaletteTable& colors) {
    chargeMachineTime(paletteTableCostUs);
    // The whole table is checked before any entry is stored, so one bad color leaves the palette
    // untouched.
    for (PaletteColor c : colors) {
        if (!validColor(c))
            return;
    }
    for (int a = 0; a < attributeCount; ++a) {
        if (colors[a] != -1)
            currentPalette[a] = colors[a];
    }
    markAllRowsChanged();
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
ChangedRows takePresenterRows() {
    const DrawnBox taken = take(forPresenter, forRecorder);
    return taken.empty() ? ChangedRows::none() : ChangedRows{taken.top, taken.bottom};
}

DrawnLines takeDrawnLines() {
    // After a mode or palette change the lines alone do not give the new picture, so the next take
    // returns an empty result, and the list counts as complete again from there.
    const bool complete = linesComplete && lineCount <= keptLines;
    const std::size_t count = std::exchange(lineCount, 0);
    linesComplete = true;
    if (!complete)
        return {};
    // The result points into the shared array, which the next drawLine fills from the start again,
    // so the lines have to be used before more drawing.
    return {{lines.data(), count}, true};
}

Rectangle takeRecorderArea() {
    const DrawnBox taken = take(forRecorder, forPresenter);
    if (taken.empty())
        return {};
    // Both edges belong to the box, hence the 1: columns 10 to 12 make a width of 3.
    return {taken.left, taken.top, taken.right - taken.left + 1, taken.bottom - taken.top + 1};
}
