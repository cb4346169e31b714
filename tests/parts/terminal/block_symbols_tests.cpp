#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "parts/picture/screen_image.h"
#include "parts/terminal/block_symbols.h"

namespace {

struct Box {
    int left, top, right, bottom;  // pixels of the cell, inclusive
};

std::string textOf(const SymbolCell& cell) {
    return std::string(blockSymbols()[cell.symbol].text);
}

// Cells of 8 x 8 pixels (80 x 60) and of 16 x 16 (40 x 30), the shapes drawn in light red
// (attribute 12, xterm's bright red 9) on black in the cell at column 3, row 2.
TEST(BlockSymbols, ExactShapesGiveTheirSymbol) {
    struct Case {
        int columns, rows;
        std::vector<Box> shapes;
        const char* symbol;
        int foreground, background;
    };
    const Case cases[] = {
        {80, 60, {}, " ", 0, 0},
        {80, 60, {{0, 0, 7, 7}}, " ", 9, 9},
        {80, 60, {{0, 0, 7, 3}}, "\u2580", 9, 0},  // upper half
        {80, 60, {{0, 4, 7, 7}}, "\u2580", 0, 9},  // lower half
        {80, 60, {{4, 0, 7, 7}}, "\u2590", 9, 0},  // right half
        {80, 60, {{0, 0, 3, 7}}, "\u2590", 0, 9},  // left half
        {80, 60, {{0, 0, 3, 3}}, "\u2598", 9, 0},  // quadrants
        {80, 60, {{4, 0, 7, 3}}, "\u259D", 9, 0},
        {80, 60, {{0, 4, 3, 7}}, "\u2596", 9, 0},
        {80, 60, {{4, 4, 7, 7}}, "\u2597", 9, 0},
        {80, 60, {{4, 0, 7, 3}, {0, 4, 3, 7}}, "\u259E", 9, 0},
        {80, 60, {{0, 0, 3, 3}, {4, 4, 7, 7}}, "\u259E", 0, 9},
        {80, 60, {{4, 0, 7, 7}, {0, 4, 3, 7}}, "\u2598", 0, 9},  // all but the top left
        {80, 60, {{0, 7, 7, 7}}, "\u2581", 9, 0},                // thin lines at each edge
        {80, 60, {{0, 0, 7, 0}}, "\u2594", 9, 0},
        {80, 60, {{0, 0, 0, 7}}, "\u258F", 9, 0},
        {80, 60, {{7, 0, 7, 7}}, "\u2595", 9, 0},
        {80, 60, {{0, 6, 7, 7}}, "\u2582", 9, 0},  // eighths from below
        {80, 60, {{0, 5, 7, 7}}, "\u2583", 9, 0},
        {80, 60, {{0, 3, 7, 7}}, "\u2585", 9, 0},
        {80, 60, {{0, 2, 7, 7}}, "\u2586", 9, 0},
        {80, 60, {{0, 1, 7, 7}}, "\u2594", 0, 9},
        {80, 60, {{0, 0, 1, 7}}, "\u258E", 9, 0},  // eighths from the left
        {80, 60, {{0, 0, 2, 7}}, "\u258D", 9, 0},
        {80, 60, {{0, 0, 4, 7}}, "\u258B", 9, 0},
        {80, 60, {{0, 0, 5, 7}}, "\u258A", 9, 0},
        {80, 60, {{0, 0, 6, 7}}, "\u2595", 0, 9},
        {40, 30, {{0, 0, 1, 15}}, "\u258F", 9, 0},  // two pixels an eighth
        {40, 30, {{0, 8, 15, 15}}, "\u2580", 0, 9},
        {40, 30, {{0, 14, 15, 15}}, "\u2581", 9, 0},
    };
    for (const Case& c : cases) {
        AttributePicture picture{};
        const int width = screenWidth / c.columns;
        const int height = screenHeight / c.rows;
        for (const Box& box : c.shapes) {
            for (int y = box.top; y <= box.bottom; ++y) {
                for (int x = box.left; x <= box.right; ++x)
                    picture[static_cast<std::size_t>((2 * height + y) * screenWidth + 3 * width +
                                                     x)] = 12;
            }
        }
        const SymbolMatcher matcher(c.columns, c.rows, CellColors::sixteen);
        const SymbolCell cell = matcher.match(picture.data(), 3, 2);
        EXPECT_EQ(textOf(cell), c.symbol)
            << c.columns << " x " << c.rows << ", case " << &c - cases;
        EXPECT_EQ(cell.foreground, c.foreground) << "case " << &c - cases;
        EXPECT_EQ(cell.background, c.background) << "case " << &c - cases;
        EXPECT_EQ(textOf(matcher.match(picture.data(), 4, 2)), " ") << "the cell beside is blank";
    }
}

// A picture of a few attributes at random, so that cells mix them.
AttributePicture randomPicture(unsigned seed) {
    std::mt19937 random(seed);
    AttributePicture picture{};
    const std::uint8_t attributes[] = {0, 0, 0, 7, 9, 12, 14};
    for (std::uint8_t& pixel : picture)
        pixel = attributes[random() % std::size(attributes)];
    return picture;
}

// The reference: a cell's eighths cut out of the pixels in floating point, each pixel
// weighed by the area of it inside, and every colour of the terminal tried for each part.
class ReferenceCell {
  public:
    ReferenceCell(const std::uint8_t* picture, const PaletteTable& palette, int columns, int rows,
                  int column, int row) {
        const double across = static_cast<double>(screenWidth) / (columns * 8);
        const double down = static_cast<double>(screenHeight) / (rows * 8);
        for (int j = 0; j < 8; ++j) {
            const double top = (row * 8 + j) * down;
            const double bottom = top + down;
            for (int i = 0; i < 8; ++i) {
                const double left = (column * 8 + i) * across;
                const double right = left + across;
                Part& e = eighths_[j][i];
                for (int y = static_cast<int>(top); y < bottom && y < screenHeight; ++y) {
                    const double h = std::min<double>(bottom, y + 1) - std::max<double>(top, y);
                    for (int x = static_cast<int>(left); x < right && x < screenWidth; ++x) {
                        const double w =
                            h * (std::min<double>(right, x + 1) - std::max<double>(left, x));
                        if (w <= 0)
                            continue;
                        const Rgb8 p = rgb8(palette[picture[y * screenWidth + x]]);
                        const double rgb[3] = {double(p.red), double(p.green), double(p.blue)};
                        e.area += w;
                        for (int k = 0; k < 3; ++k) {
                            e.sum[k] += w * rgb[k];
                            e.square += w * rgb[k] * rgb[k];
                        }
                    }
                }
            }
        }
    }

    // The error of showing the cell so: the squared distances over its area.
    double errorOf(CellColors colors, const SymbolCell& cell) const {
        const Rgb8 ink = cellColorRgb(colors, cell.foreground);
        const Rgb8 paper = cellColorRgb(colors, cell.background);
        return error(part(cell.symbol, true), ink) + error(part(cell.symbol, false), paper);
    }

    // The least error of any symbol in any colours of the terminal.
    double leastError(CellColors colors) const {
        double least = std::numeric_limits<double>::max();
        for (std::size_t s = 0; s < blockSymbols().size(); ++s) {
            least = std::min(least, bestOf(colors, part(s, true)) + bestOf(colors, part(s, false)));
        }
        return least;
    }

  private:
    struct Part {
        double area = 0;
        double sum[3] = {};
        double square = 0;
    };

    static bool inked(const BlockSymbol& symbol, int j, int i) {
        switch (symbol.split) {
            case BlockSymbol::Split::rows:
                return (symbol.ink >> j & 1) != 0;
            case BlockSymbol::Split::columns:
                return (symbol.ink >> i & 1) != 0;
            case BlockSymbol::Split::quadrants:
                break;
        }
        return (symbol.ink >> ((j / 4) * 2 + i / 4) & 1) != 0;
    }

    Part part(std::size_t symbol, bool ink) const {
        Part all;
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) {
                if (inked(blockSymbols()[symbol], j, i) != ink)
                    continue;
                const Part& e = eighths_[j][i];
                all.area += e.area;
                for (int k = 0; k < 3; ++k)
                    all.sum[k] += e.sum[k];
                all.square += e.square;
            }
        }
        return all;
    }

    static double error(const Part& p, Rgb8 c) {
        const double rgb[3] = {double(c.red), double(c.green), double(c.blue)};
        double e = p.square;
        for (int k = 0; k < 3; ++k)
            e += p.area * rgb[k] * rgb[k] - 2 * rgb[k] * p.sum[k];
        return e;
    }

    // Every colour of the terminal; in 24 bits each component alone, as the squared
    // distance adds up component by component.
    static double bestOf(CellColors colors, const Part& p) {
        double best = std::numeric_limits<double>::max();
        if (colors == CellColors::truecolor) {
            best = p.square;
            for (int k = 0; k < 3; ++k) {
                double component = std::numeric_limits<double>::max();
                for (int v = 0; v < 256; ++v)
                    component = std::min(component, p.area * v * v - 2 * v * p.sum[k]);
                best += component;
            }
            return best;
        }
        const int first = colors == CellColors::sixteen ? 0 : 16;
        const int end = colors == CellColors::sixteen ? 16 : 256;
        for (int c = first; c < end; ++c)
            best = std::min(best, error(p, cellColorRgb(colors, c)));
        return best;
    }

    Part eighths_[8][8];
};

// Cells of many sizes, down to smaller than a pixel, in each kind of colours: the symbol and
// colours chosen have the least error of all, to the reference's rounding.
TEST(BlockSymbols, ChoosesTheLeastErrorOfAnySymbolAndColours) {
    const struct {
        int columns, rows;
    } grids[] = {{67, 25}, {200, 60}, {133, 50}, {7, 3}, {1000, 700}};
    PaletteTable palette = standardPalette();
    palette[14] = paletteColor(40, 50, 10);  // a colour of no terminal's
    const AttributePicture picture = randomPicture(5);
    std::mt19937 random(7);
    for (const auto& grid : grids) {
        for (CellColors colors :
             {CellColors::sixteen, CellColors::indexed256, CellColors::truecolor}) {
            SymbolMatcher matcher(grid.columns, grid.rows, colors);
            matcher.setPalette(palette);
            for (int n = 0; n < 40; ++n) {
                const int column = static_cast<int>(random() % grid.columns);
                const int row = static_cast<int>(random() % grid.rows);
                const SymbolCell cell = matcher.match(picture.data(), column, row);
                const ReferenceCell reference(picture.data(), palette, grid.columns, grid.rows,
                                              column, row);
                const double least = reference.leastError(colors);
                EXPECT_NEAR(reference.errorOf(colors, cell), least, 1e-6 * std::max(1.0, least))
                    << grid.columns << " x " << grid.rows << " in colours "
                    << static_cast<int>(colors) << ", cell " << column << ", " << row << ": "
                    << textOf(cell) << " " << cell.foreground << " on " << cell.background;
                if (cell.symbol == 0) {
                    EXPECT_EQ(cell.foreground, cell.background) << "a space's foreground";
                }
            }
        }
    }
}

// A cell matched in a picture whose other pixels are another picture's is the same cell,
// its pixels being the ones it says it covers, also where cells are smaller than a pixel.
TEST(BlockSymbols, ACellDependsOnItsOwnPixelsAlone) {
    const struct { int columns, rows; } grids[] = {{67, 25}, {200, 60}, {1000, 700}, {7, 3}};
    const AttributePicture whole = randomPicture(1);
    const AttributePicture other = randomPicture(2);
    std::mt19937 random(3);
    for (const auto& grid : grids) {
        const SymbolMatcher matcher(grid.columns, grid.rows, CellColors::indexed256);
        for (int n = 0; n < 50; ++n) {
            const int column = static_cast<int>(random() % grid.columns);
            const int row = static_cast<int>(random() % grid.rows);
            const PixelRange xs = matcher.columnPixels(column);
            const PixelRange ys = matcher.rowPixels(row);
            AttributePicture alone = other;
            for (int y = ys.first; y <= ys.last; ++y) {
                for (int x = xs.first; x <= xs.last; ++x)
                    alone[static_cast<std::size_t>(y * screenWidth + x)] =
                        whole[static_cast<std::size_t>(y * screenWidth + x)];
            }
            EXPECT_EQ(matcher.match(alone.data(), column, row),
                      matcher.match(whole.data(), column, row))
                << grid.columns << " x " << grid.rows << ", cell " << column << ", " << row;
        }
        // The cells cover the picture edge to edge.
        EXPECT_EQ(matcher.columnPixels(0).first, 0);
        EXPECT_EQ(matcher.columnPixels(grid.columns - 1).last, screenWidth - 1);
        EXPECT_EQ(matcher.rowPixels(grid.rows - 1).last, screenHeight - 1);
    }
}

}  // namespace
