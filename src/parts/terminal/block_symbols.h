#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "devices/display.h"
#include "parts/terminal/cell_layout.h"

// A block symbol one cell wide. It splits the cell, taken as 8 x 8 eighths, into ink (shown
// in the foreground colour) and paper (the background): ink is a set of the eighth rows
// (bit 0 the top), of the eighth columns (bit 0 the left) or of the quadrants (bit 0 top
// left, 1 top right, 2 bottom left, 3 bottom right). Each way of splitting the cell has one
// symbol: the others are the same with the colours swapped.
struct BlockSymbol {
    enum class Split { rows, columns, quadrants };
    std::string_view text;  // UTF-8
    Split split;
    std::uint8_t ink;
};
// The space first: a cell of one colour is a space.
std::span<const BlockSymbol> blockSymbols();

// A cell as a terminal shows it: a symbol of blockSymbols() and its colours, each an index
// of the 16 ANSI colours, an index of xterm's 256 from 16 on (the cube and the greys: the
// first 16 are the user's own) or 0xRRGGBB, as the CellColors say. A space's foreground is
// its background, so two cells that look alike are equal.
struct SymbolCell {
    std::uint8_t symbol = 0;
    int foreground = 0;
    int background = 0;
    bool operator==(const SymbolCell&) const = default;
};

// The red, green and blue that the terminal shows for a SymbolCell's colour.
Rgb8 cellColorRgb(CellColors colors, int color);

// The first and last picture pixel, in one direction, that a cell or row of cells covers.
struct PixelRange {
    int first = 0;
    int last = -1;
};

// Chooses each cell's symbol and colours with the least error against the picture pixels
// it covers: the sum, over the cell's area, of the squared distance in RGB between each
// pixel and the colour that shows it. The picture is spread over columns x rows cells, each
// covering its share of pixels in part where a pixel straddles two cells; a cell depends on
// the pixels it covers alone, so a cell matched by itself is the same cell in any picture.
class SymbolMatcher {
  public:
    SymbolMatcher(int columns, int rows, CellColors colors);

    // The colours of the picture's attributes.
    void setPalette(const PaletteTable& palette);
    const PaletteTable& palette() const { return palette_; }

    SymbolCell match(const std::uint8_t* picture, int column, int row) const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    PixelRange columnPixels(int column) const;
    PixelRange rowPixels(int row) const;

  private:
    // The eighths of cells in one direction, each covering units [k * P, (k + 1) * P) of
    // the P pixels, where pixel p covers [p * E, (p + 1) * E) for the E eighths, the units
    // cut down by their common factor: for each cell, the pixels each of its eighths
    // shares, with how many units, eighth by eighth and pixel by pixel.
    struct Share {
        int pixel;
        int eighth;  // of the cell, 0 to 7
        int units;
    };
    struct Shares {
        Shares(int cells, int pixels);
        std::span<const Share> of(int cell) const;
        int eighthUnits;
        std::vector<int> start;     // eighth k's shares: [start[k], start[k + 1])
        std::vector<Share> shares;  // and one more, of eighth -1, that ends the last cell's
    };
    using Sum = std::array<std::int64_t, 3>;
    struct Choice {
        int color;
        std::int64_t error;
    };
    // The terminal colour closest to the mean of `eighths` eighths of the cell whose
    // weighted colours add up to `sum`, and its share of the error (less a constant).
    Choice nearest(const Sum& sum, int eighths) const;
    // The least error of any colour, real or not, for the same: that of the mean.
    double leastError(const Sum& sum, int eighths) const;
    Choice nearestOf16(const Sum& sum, std::int64_t area) const;
    Choice nearestOf256(const Sum& sum, std::int64_t area) const;
    static Choice nearestTrue(const Sum& sum, std::int64_t area);

    int columns_;
    int rows_;
    CellColors colors_;
    Shares across_;
    Shares down_;
    std::int64_t eighthArea_;  // the area units of one eighth by one eighth of a cell
    PaletteTable palette_{};
    std::array<std::uint64_t, attributeCount> packed_{};  // each attribute's colour, packed
    std::array<int, attributeCount> plain_{};  // the colour of a cell all of one attribute
};
