#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/rectangle.h"
#include "parts/picture/screen_image.h"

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

// The graphics screen drawn in a terminal through libchafa, centred at its 4:3 shape. In
// symbols only the cells that look different from the last picture are sent; an image is
// sent whole.
class TerminalPicture {
  public:
    TerminalPicture(PictureKind kind, CellColors colors);
    ~TerminalPicture();
    TerminalPicture(const TerminalPicture&) = delete;
    TerminalPicture& operator=(const TerminalPicture&) = delete;

    // A new size (or the first): the next picture is drawn whole, on a cleared screen.
    void resize(const TerminalGeometry& geometry);
    // The next picture is drawn whole.
    void redraw() { whole_ = true; }

    // The bytes that bring the terminal to this picture of the screen; empty when it
    // already shows it.
    std::string update(const ScreenImage& screen);

  private:
    struct Cell {
        std::uint32_t code = 0;
        int foreground = -1;
        int background = -1;
        bool operator==(const Cell&) const = default;
    };
    void makeCanvas();
    std::string symbolChanges();
    std::string sgr(const Cell& cell) const;

    PictureKind kind_;
    CellColors colors_;
    TerminalGeometry geometry_;
    Rectangle cells_;
    struct Canvas;
    std::unique_ptr<Canvas> canvas_;
    std::vector<Cell> shown_;
    bool whole_ = true;
};

// The cells the picture takes at its 4:3 shape, centred in the terminal, whose cells are
// taken as twice as high as wide unless its pixel size says otherwise; an image leaves the
// last row free.
Rectangle pictureCells(const TerminalGeometry& geometry, PictureKind kind);
