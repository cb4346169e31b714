#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "devices/display.h"
#include "devices/rectangle.h"
#include "parts/picture/band_plan.h"
#include "parts/picture/picture_scale.h"
#include "parts/picture/screen_image.h"
#include "parts/picture/window_layout.h"

// A window's pixels: width x height, each row pitch pixels after the one above.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelFormat format;
    bool operator==(const PixelTarget&) const = default;
};

// Shows pictures of the screen in a window's pixels, scaled and placed as screenArea says
// (averaged where the area is smaller than the screen), and paints only the blocks of
// 16 x 8 screen pixels whose look differs from what it painted last: a few lines' worth,
// not a frame's.
class ScreenPainter {
  public:
    static constexpr int blockWidth = 16;
    static constexpr int blockHeight = runRows;
    static constexpr int blockColumns = screenWidth / blockWidth;
    static constexpr int blockRows = screenHeight / blockHeight;
    static constexpr int joinedGap = 1;
    // A row of blocks gives at most one rectangle for every other block, and changes one
    // for each row of those.
    static constexpr int mostRects = blockRows * (blockColumns + 1) / 2;
    static constexpr int mostChangedRects = mostRects * blockHeight;

    // Pixels that show nothing yet, or were lost: the next paint fills all of them.
    void retarget(const PixelTarget& target);
    const PixelTarget& target() const { return target_; }

    // Paints the picture in the palette where it looks different from the last paint, and
    // returns the rectangles of the target it painted. Only the given rows are looked at
    // for changed attributes; a changed palette has every row looked at.
    std::span<const Rectangle> paint(const std::uint8_t* picture, const PaletteTable& palette,
                                     ChangedRows rows);

    // For pixels that are not kept from one paint to the next, as a screen saver's, which
    // sends each rectangle from a small buffer: the rectangles that paint would paint,
    // painting nothing, each to be painted whole with paintRect, and split into bands of
    // rows where that saves more pixels than rectCost for each rectangle more. The target's
    // pixels may be null. After a retarget it is the screen's area whole; the black around
    // it is the caller's.
    std::span<const Rectangle> changes(const std::uint8_t* picture, const PaletteTable& palette,
                                       ChangedRows rows, int rectCost);
    // Paints a rectangle inside the screen's area, as the last changes left it, into pixels
    // of its size whose rows are pitch pixels apart. The picture is the one changes saw.
    void paintRect(const std::uint8_t* picture, const Rectangle& rect, std::uint32_t* pixels,
                   int pitch) const;

  private:
    std::span<const Rectangle> update(const std::uint8_t* picture, const PaletteTable& palette,
                                      ChangedRows rows);
    void setColors(const PaletteTable& palette);
    void paintAll(const std::uint8_t* picture);
    void paintDifferences(const std::uint8_t* picture, ChangedRows rows);
    // The changed pixels of each screen row of each block, for the changed blocks.
    using BlockSpans = std::array<RunSpans, blockColumns>;
    // At the whole factor: paints the eight pixels that differ, in the changed blocks of a
    // row of blocks, takes them as shown, and notes the pixels that changed.
    void paintChangedEights(const std::uint8_t* picture, int blockRow, std::uint64_t changed,
                            BlockSpans& spans);
    void paintRecoloured(const std::uint8_t* picture, const PaletteTable& palette);
    void paintEight(const std::uint8_t* picture, int x, int y);
    void addRects(std::uint64_t changed, int blockRow, const BlockSpans& spans);
    void addRect(const RunSpans& run, int top, int first, int last);
    void paintBlockRuns(const std::uint8_t* picture, int blockRow, std::uint64_t changed);
    // The target's rectangle that screen pixels fall in.
    Rectangle covering(const Rectangle& screen) const;
    // Paints a rectangle of the area whole, at the whole factor or averaged.
    void paintArea(const std::uint8_t* picture, const Rectangle& rect, std::uint32_t* out,
                   std::ptrdiff_t pitch) const;

    PixelTarget target_;
    Rectangle area_{};
    int factor_ = 0;  // the whole scale factor, or 0 when the area is smaller than the screen
    AreaAverage average_;
    bool whole_ = true;
    bool painting_ = true;  // paint, not changes
    std::array<std::uint32_t, attributeCount> colors_{};
    std::array<Rgb8, attributeCount> rgb_{};
    PaletteTable shownPalette_{};
    AttributePicture shown_{};  // the attributes that the target shows, in shownPalette_
    int rectCost_ = 0;
    std::array<Rectangle, mostChangedRects> rects_{};
    int rectCount_ = 0;
};
