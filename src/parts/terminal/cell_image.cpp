#include "parts/terminal/cell_image.h"

#include <algorithm>
#include <limits>

namespace {

// Each of `size` image pixels from the nearest of `screen` pixels: the one its centre falls in.
std::vector<int> nearest(int size, int screen) {
    std::vector<int> sources(static_cast<std::size_t>(std::max(size, 0)));
    for (int i = 0; i < size; ++i) {
        sources[static_cast<std::size_t>(i)] = static_cast<int>(
            (2 * static_cast<long>(i) + 1) * screen / (2 * static_cast<long>(size)));
    }
    return sources;
}

// The runs of set cells of a row, as [first, last] pairs; a single clear cell between two
// runs joins them, cheaper sent than a tile more.
std::vector<RowSpan> runsOf(const std::uint8_t* cells, int count) {
    std::vector<RowSpan> runs;
    for (int x = 0; x < count; ++x) {
        if (cells[x] == 0)
            continue;
        if (!runs.empty() && runs.back().last >= x - 2) {
            runs.back().last = x;
        } else {
            runs.push_back({x, x});
        }
    }
    return runs;
}

long area(const Rectangle& r) {
    return static_cast<long>(r.width) * r.height;
}

// Joins the two tiles, of the few that follow each other top to bottom, whose box adds the
// fewest cells, while that adds none or while there are more tiles than a terminal takes
// at ease: some keep each image in a file of their own and fall behind at a hundred images
// a second.
void joinTiles(std::vector<Rectangle>& tiles) {
    constexpr std::size_t mostTiles = 12;
    constexpr std::size_t nearby = 8;
    while (tiles.size() > 1) {
        long fewest = std::numeric_limits<long>::max();
        std::size_t first = 0;
        std::size_t second = 0;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            for (std::size_t j = i + 1; j < tiles.size() && j <= i + nearby; ++j) {
                const long added =
                    area(unite(tiles[i], tiles[j])) - area(tiles[i]) - area(tiles[j]);
                if (added < fewest) {
                    fewest = added;
                    first = i;
                    second = j;
                }
            }
        }
        if (tiles.size() <= mostTiles && fewest > 0)
            return;
        tiles[first] = unite(tiles[first], tiles[second]);
        tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(second));
    }
}

bool sameRuns(const std::vector<RowSpan>& a, const std::vector<RowSpan>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](RowSpan x, RowSpan y) { return x.first == y.first && x.last == y.last; });
}

}  // namespace

CellImage::CellImage(const PictureLayout& layout)
    : cell_(layout.cell),
      cellColumns_(layout.cells.width),
      cellRows_(layout.cells.height),
      width_(layout.cells.width * layout.cell.width),
      height_(layout.cells.height * layout.cell.height),
      columns_(nearest(width_, screenWidth)),
      rows_(nearest(height_, screenHeight)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
      changed_(static_cast<std::size_t>(cellColumns_) * static_cast<std::size_t>(cellRows_)) {}

std::vector<Rectangle> CellImage::take(const PictureView& view) {
    const bool whole = view.cleared || *view.palette != palette_;
    palette_ = *view.palette;
    std::fill(changed_.begin(), changed_.end(), whole ? 1 : 0);
    for (int y = 0; y < height_; ++y) {
        const int screenRow = rows_[static_cast<std::size_t>(y)];
        const RowSpan span = (*view.changes)[static_cast<std::size_t>(screenRow)];
        if (span.empty() && !whole)
            continue;
        // Only the image columns that show a changed screen column can differ.
        const auto first = whole ? columns_.begin()
                                 : std::lower_bound(columns_.begin(), columns_.end(), span.first);
        const auto end =
            whole ? columns_.end() : std::upper_bound(first, columns_.end(), span.last);
        const std::uint8_t* source =
            view.picture + static_cast<std::size_t>(screenRow) * screenWidth;
        std::uint8_t* row =
            pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::uint8_t* cells = changed_.data() + static_cast<std::size_t>(y / cell_.height) *
                                                    static_cast<std::size_t>(cellColumns_);
        for (auto column = first; column != end; ++column) {
            const auto x = static_cast<std::size_t>(column - columns_.begin());
            const std::uint8_t a = source[*column];
            if (row[x] != a) {
                row[x] = a;
                cells[x / static_cast<std::size_t>(cell_.width)] = 1;
            }
        }
    }
    std::vector<Rectangle> tiles;
    std::vector<RowSpan> above;
    int aboveFrom = 0;
    const auto flush = [&](int row) {
        for (const RowSpan& run : above)
            tiles.push_back({run.first, aboveFrom, run.last - run.first + 1, row - aboveFrom});
    };
    for (int row = 0; row < cellRows_; ++row) {
        std::vector<RowSpan> runs =
            runsOf(changed_.data() +
                       static_cast<std::size_t>(row) * static_cast<std::size_t>(cellColumns_),
                   cellColumns_);
        if (sameRuns(runs, above))
            continue;
        flush(row);
        above = std::move(runs);
        aboveFrom = row;
    }
    flush(cellRows_);
    // Top to bottom, a row's tiles left to right, as they were made.
    std::sort(tiles.begin(), tiles.end(), [](const Rectangle& a, const Rectangle& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    joinTiles(tiles);
    return tiles;
}
