#include "parts/terminal/cell_layout.h"

#include <algorithm>

CellSize cellSize(const TerminalGeometry& g) {
    if (g.widthPixels <= 0 || g.heightPixels <= 0)
        return {};
    return {std::max(1, g.widthPixels / g.columns), std::max(1, g.heightPixels / g.rows)};
}

Rectangle pictureCells(const TerminalGeometry& g, PictureKind kind) {
    const CellSize cell = cellSize(g);
    // The cursor ends below an image: one in the last row would scroll the screen.
    const int rows = kind == PictureKind::symbols ? g.rows : std::max(g.rows - 1, 1);
    // The widest 4:3 area of whole cells that fits: width / height in pixels = 4 / 3.
    int width = g.columns;
    int height = (width * cell.width * 3 + 2 * cell.height) / (4 * cell.height);
    if (height > rows) {
        height = rows;
        width =
            std::min(g.columns, (height * cell.height * 4 + cell.width * 3 / 2) / (3 * cell.width));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    return {(g.columns - width) / 2, (rows - height) / 2, width, height};
}
