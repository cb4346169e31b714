#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devices/display.h"
#include "devices/rectangle.h"
#include "parts/terminal/cell_layout.h"
#include "parts/terminal/picture_changes.h"

// A picture to bring on screen: the graphics screen, what changed in it since the last
// one, and whether the terminal shows nothing of it yet (a cleared screen).
struct PictureView {
    const std::uint8_t* picture = nullptr;  // pixelCount attributes, row by row
    const PaletteTable* palette = nullptr;
    const RowChanges* changes = nullptr;  // every row whole when `cleared`
    bool cleared = false;
};

// Where a tmux pane's first cell is in the terminal outside tmux, in cells from its top left.
struct PaneOffset {
    int rows = 0;
    int columns = 0;
    bool operator==(const PaneOffset&) const = default;
};

// Where the picture goes and how a terminal's image reaches it.
struct PictureLayout {
    Rectangle cells;  // the picture's cells in the terminal
    CellSize cell;    // a cell's pixels
    // Set in a tmux pane that lets images through: tmux passes them on to the terminal
    // outside, whose cursor is not the pane's, so they are placed at the pane's offset there.
    std::optional<PaneOffset> pane = std::nullopt;
};

// Turns pictures into the bytes of one way of drawing them; it keeps what it has sent, so
// each picture costs what changed.
class PictureEncoder {
  public:
    virtual ~PictureEncoder() = default;
    // The bytes that bring the terminal from the last picture to this one; empty when it
    // already shows it.
    virtual std::string paint(const PictureView& view) = 0;
    // The bytes that take the images it placed off the terminal, where clearing the screen
    // leaves them (kitty's stay over the text); empty where clearing takes them.
    virtual std::string erase() const { return {}; }
};

// The cursor moved to the cell of this row and column of the terminal, from 0.
void appendMoveTo(std::string& out, int row, int column);
// An image's bytes put with its top left corner at the cell of this row and column; in a
// tmux pane, through tmux to the terminal outside, at that cell of the pane.
void appendImageAt(std::string& out, const PictureLayout& layout, int row, int column,
                   std::string_view image);

// Bytes that tmux passes on to the terminal outside it, as they are: its passthrough
// sequence, every ESC of them doubled.
void appendTmuxPassthrough(std::string& out, std::string_view bytes);
