#pragma once

#include "devices/rectangle.h"

// How a terminal shows pictures: in character cells (Unicode block symbols), or as images
// of its own protocol.
enum class PictureKind { symbols, sixel, kitty, iterm };
// The colours a terminal takes for symbols.
enum class CellColors { sixteen, indexed256, truecolor };

// Where the picture goes: the terminal's size in cells and, for images, in pixels.
struct TerminalGeometry {
    int columns = 80;
    int rows = 25;
    int widthPixels = 0;  // 0: unknown, taken as 8 x 16 pixels a cell
    int heightPixels = 0;
    bool operator==(const TerminalGeometry&) const = default;
};

// A cell's size in pixels: the terminal's own where it tells it, else the usual 8 x 16.
struct CellSize {
    int width = 8;
    int height = 16;
    bool operator==(const CellSize&) const = default;
};
CellSize cellSize(const TerminalGeometry& geometry);

// The cells the picture takes at its 4:3 shape, centred in the terminal, whose cells are
// taken as twice as high as wide unless its pixel size says otherwise; an image leaves the
// last row free.
Rectangle pictureCells(const TerminalGeometry& geometry, PictureKind kind);
