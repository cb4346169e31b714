#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/font.h"
#include "hosts/window_layout.h"
#include "platform/display.h"
#include "platform/text.h"

// A picture of the 640 x 480 screen: an attribute per pixel, row by row.
using AttributePicture = std::array<std::uint8_t, pixelCount>;

// The screen as whole 0xAARRGGBB pixels, row by row, for hosts that hand over a whole
// picture at a time (the screen saver's window, the web page's canvas).
using ScreenImage = std::vector<std::uint32_t>;
void paintGraphics(ScreenImage& image);  // through the palette as it is now
void paintText(ScreenImage& image);      // in the standard palette

// The text screen's cells as a picture in the standard palette (foreground 0-15,
// background 0-7), 640 x 400 centred in the same area.
inline constexpr int textTop = (screenHeight - textRows * glyphHeight) / 2;
void paintText(AttributePicture& picture);

// How a window stores a pixel: 32 bits, 8-bit components at these shifts, alpha bits set.
struct PixelFormat {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t alphaMask = 0xFF000000U;

    std::uint32_t pixel(PaletteColor color) const;
    bool operator==(const PixelFormat&) const = default;
};

// A window's pixels: width x height, each row pitch pixels after the one above.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelFormat format;
    bool operator==(const PixelTarget&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Shows pictures of the screen in a window's pixels, scaled and placed as screenArea says,
// and paints only the blocks of 16 x 8 screen pixels whose look differs from what it
// painted last: a few lines' worth, not a frame's.
class ScreenPainter {
  public:
    static constexpr int blockWidth = 16;
    static constexpr int blockHeight = 8;
    static constexpr int blockColumns = screenWidth / blockWidth;
    static constexpr int blockRows = screenHeight / blockHeight;
    static constexpr int joinedGap = 1;
    // A row of blocks gives at most one rectangle for every other block.
    static constexpr int mostRects = blockRows * (blockColumns + 1) / 2;

    // Pixels that show nothing yet, or were lost: the next paint fills all of them.
    void retarget(const PixelTarget& target);
    const PixelTarget& target() const { return target_; }

    // Paints the picture in the palette where it looks different from the last paint, and
    // returns the rectangles of the target it painted. Only the given rows are looked at
    // for changed attributes; a changed palette has every row looked at.
    std::span<const Rect> paint(const std::uint8_t* picture, const PaletteTable& palette,
                                ChangedRows rows);

  private:
    void paintAll(const std::uint8_t* picture);
    void paintDifferences(const std::uint8_t* picture, ChangedRows rows);
    void paintRecoloured(const std::uint8_t* picture, const PaletteTable& palette);
    void paintEight(const std::uint8_t* picture, int x, int y);
    void addRects(std::uint64_t changed, const std::array<Rect, blockColumns>& extents);
    void paintBlockRuns(const std::uint8_t* picture, int blockRow, std::uint64_t changed);
    // Paints screen pixels into the target; returns the target's rectangle they cover.
    Rect paintScreenRect(const std::uint8_t* picture, const Rect& screen);

    PixelTarget target_;
    Area area_{};
    int factor_ = 0;  // the whole scale factor, or 0 when the area is not a whole multiple
    bool whole_ = true;
    std::array<std::uint32_t, attributeCount> colors_{};
    PaletteTable shownPalette_{};
    AttributePicture shown_{};  // the attributes that the target shows, in shownPalette_
    std::array<Rect, mostRects> rects_{};
    int rectCount_ = 0;
};
