#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "parts/picture/screen_image.h"
#include "parts/picture/window_layout.h"
#include "platform/display.h"
#include "platform/rectangle.h"

// A window's pixels: width x height, each row pitch pixels after the one above.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelFormat format;
    bool operator==(const PixelTarget&) const = default;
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
    std::span<const Rectangle> paint(const std::uint8_t* picture, const PaletteTable& palette,
                                     ChangedRows rows);

  private:
    void paintAll(const std::uint8_t* picture);
    void paintDifferences(const std::uint8_t* picture, ChangedRows rows);
    void paintRecoloured(const std::uint8_t* picture, const PaletteTable& palette);
    void paintEight(const std::uint8_t* picture, int x, int y);
    void addRects(std::uint64_t changed, const std::array<Rectangle, blockColumns>& extents);
    void paintBlockRuns(const std::uint8_t* picture, int blockRow, std::uint64_t changed);
    // Paints screen pixels into the target; returns the target's rectangle they cover.
    Rectangle paintScreenRect(const std::uint8_t* picture, const Rectangle& screen);

    PixelTarget target_;
    Rectangle area_{};
    int factor_ = 0;  // the whole scale factor, or 0 when the area is not a whole multiple
    bool whole_ = true;
    std::array<std::uint32_t, attributeCount> colors_{};
    PaletteTable shownPalette_{};
    AttributePicture shown_{};  // the attributes that the target shows, in shownPalette_
    std::array<Rectangle, mostRects> rects_{};
    int rectCount_ = 0;
};
