#pragma once

#include <cstdint>
#include <vector>

#include "devices/display.h"
#include "devices/rectangle.h"
#include "parts/terminal/picture_encoder.h"

// The picture as an image the size of its cells in pixels, each image pixel the screen's
// nearest, and the cells whose pixels changed since the last picture taken: what a
// terminal's image protocol sends of each picture. A terminal may show an image's cells in
// place of what they held, so each tile is whole cells, painted whole.
class CellImage {
  public:
    explicit CellImage(const PictureLayout& layout);

    // The attribute of the image pixel at x, y of the last picture taken.
    std::uint8_t at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }

    // Takes this picture, and gives the tiles of cells that changed, in cells from the
    // picture's top left, top to bottom: in each cell row the runs of changed cells (one
    // unchanged cell between two runs sent with them), a run of rows with the same runs
    // one tile, and tiles joined where that adds no cell, or while there are more than a
    // dozen. The whole picture when `cleared` or the palette changed, since the images on
    // screen keep the colours they were sent in.
    std::vector<Rectangle> take(const PictureView& view);

  private:
    CellSize cell_;
    int cellColumns_;
    int cellRows_;
    int width_;
    int height_;
    // The screen column of each image column, and the screen row of each image row.
    std::vector<int> columns_;
    std::vector<int> rows_;
    std::vector<std::uint8_t> pixels_;
    PaletteTable palette_{};
    std::vector<std::uint8_t> changed_;  // each cell's, of the picture being taken
};
