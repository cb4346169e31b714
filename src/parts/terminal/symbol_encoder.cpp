#include "parts/terminal/symbol_encoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "parts/terminal/block_symbols.h"

namespace {

class SymbolEncoder : public PictureEncoder {
  public:
    SymbolEncoder(CellColors colors, const PictureLayout& layout)
        : colors_(colors),
          cells_(layout.cells),
          matcher_(layout.cells.width, layout.cells.height, colors),
          shown_(static_cast<std::size_t>(layout.cells.width) *
                 static_cast<std::size_t>(layout.cells.height)),
          touched_(static_cast<std::size_t>(layout.cells.width)) {
        for (int x = layout.cells.width - 1; x >= 0; --x) {
            const PixelRange pixels = matcher_.columnPixels(x);
            for (int p = pixels.first; p <= pixels.last; ++p) {
                firstCell_[static_cast<std::size_t>(p)] = x;
                lastCell_[static_cast<std::size_t>(p)] =
                    std::max(lastCell_[static_cast<std::size_t>(p)], x);
            }
        }
    }

    std::string paint(const PictureView& view) override;

  private:
    // Marks the cells of this row that cover a changed pixel, or all of them.
    void markTouched(const PictureView& view, int row, bool everyCell);
    // Whether the cell's pixels are those it was last matched in.
    bool sameAsMatched(const std::uint8_t* picture, int column, int row) const;
    // The colours of the cell that the pen lacks, the pen then drawing in them.
    void appendColors(std::string& out, SymbolCell& pen, const SymbolCell& cell) const;
    void appendColor(std::string& out, int value, bool foreground) const;
    // The cursor taken forward from `from` to `to` in a row of cells: over the cells between
    // sent again where they are spaces the pen draws as they are and that is shorter.
    void appendForward(std::string& out, const SymbolCell& pen, int row, int from, int to) const;

    CellColors colors_;
    Rectangle cells_;
    SymbolMatcher matcher_;
    std::vector<SymbolCell> shown_;  // what the terminal shows, row by row
    // The picture the cells shown were matched in: a row's changed span covers the cells
    // between its changes too, which need no match again.
    AttributePicture matched_{};
    bool known_ = false;         // whether the cells shown were matched in it
    std::vector<char> touched_;  // of a row of cells
    // The first and last column of cells that cover each pixel column.
    std::array<int, screenWidth> firstCell_{};
    std::array<int, screenWidth> lastCell_{};
};

std::string SymbolEncoder::paint(const PictureView& view) {
    // Every cell again on a cleared screen and in new colours.
    const bool everyCell = view.cleared || !known_ || *view.palette != matcher_.palette();
    if (*view.palette != matcher_.palette())
        matcher_.setPalette(*view.palette);
    std::string out;
    SymbolCell pen{0, -1, -1};  // the colours the terminal draws in; none known yet
    int cursorRow = -1;
    int cursorColumn = -1;
    for (int y = 0; y < cells_.height; ++y) {
        markTouched(view, y, everyCell);
        for (int x = 0; x < cells_.width; ++x) {
            if (touched_[static_cast<std::size_t>(x)] == 0 ||
                (!everyCell && sameAsMatched(view.picture, x, y)))
                continue;
            const SymbolCell cell = matcher_.match(view.picture, x, y);
            SymbolCell& shown =
                shown_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cells_.width) +
                       static_cast<std::size_t>(x)];
            if (!view.cleared && cell == shown)
                continue;
            shown = cell;
            if (cursorRow == y && cursorColumn < x) {
                appendForward(out, pen, y, cursorColumn, x);
            } else if (cursorRow != y || cursorColumn != x) {
                appendMoveTo(out, cells_.y + y, cells_.x + x);
            }
            appendColors(out, pen, cell);
            out += blockSymbols()[cell.symbol].text;
            cursorRow = y;
            cursorColumn = x + 1;
        }
    }
    if (everyCell)
        std::copy(view.picture, view.picture + pixelCount, matched_.begin());
    for (int y = 0; y < screenHeight && !everyCell; ++y) {
        const RowSpan& span = (*view.changes)[static_cast<std::size_t>(y)];
        if (!span.empty()) {
            const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(y) * screenWidth + span.first;
            std::copy(view.picture + start, view.picture + start + (span.last - span.first + 1),
                      matched_.begin() + start);
        }
    }
    known_ = true;
    return out;
}

bool SymbolEncoder::sameAsMatched(const std::uint8_t* picture, int column, int row) const {
    const PixelRange xs = matcher_.columnPixels(column);
    const PixelRange ys = matcher_.rowPixels(row);
    for (int y = ys.first; y <= ys.last; ++y) {
        const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(y) * screenWidth + xs.first;
        if (!std::equal(picture + start, picture + start + (xs.last - xs.first + 1),
                        matched_.begin() + start))
            return false;
    }
    return true;
}

void SymbolEncoder::markTouched(const PictureView& view, int row, bool everyCell) {
    std::fill(touched_.begin(), touched_.end(), everyCell ? 1 : 0);
    if (everyCell)
        return;
    const PixelRange rows = matcher_.rowPixels(row);
    for (int y = rows.first; y <= rows.last; ++y) {
        const RowSpan& span = (*view.changes)[static_cast<std::size_t>(y)];
        if (span.empty())
            continue;
        std::fill(touched_.begin() + firstCell_[static_cast<std::size_t>(span.first)],
                  touched_.begin() + lastCell_[static_cast<std::size_t>(span.last)] + 1, 1);
    }
}

void SymbolEncoder::appendForward(std::string& out, const SymbolCell& pen, int row, int from,
                                  int to) const {
    const std::string step = "\x1b[" + (to - from > 1 ? std::to_string(to - from) : "") + 'C';
    // Spaces in the pen's background, one byte each; a symbol takes as many as a step.
    const auto shown = shown_.begin() + static_cast<std::ptrdiff_t>(row) * cells_.width;
    const bool spaces = std::all_of(shown + from, shown + to, [&pen](const SymbolCell& cell) {
        return cell.symbol == 0 && cell.background == pen.background;
    });
    out += spaces && to - from < static_cast<int>(step.size())
               ? std::string(static_cast<std::size_t>(to - from), ' ')
               : step;
}

void SymbolEncoder::appendColors(std::string& out, SymbolCell& pen, const SymbolCell& cell) const {
    // A space shows its background alone.
    const bool foreground = cell.symbol != 0 && cell.foreground != pen.foreground;
    const bool background = cell.background != pen.background;
    if (!foreground && !background)
        return;
    out += "\x1b[";
    // The picture's first colours start from none: the terminal may draw in others.
    if (pen.background < 0)
        out += "0;";
    if (foreground) {
        appendColor(out, cell.foreground, true);
        pen.foreground = cell.foreground;
    }
    if (background) {
        if (foreground)
            out += ';';
        appendColor(out, cell.background, false);
        pen.background = cell.background;
    }
    out += 'm';
}

void SymbolEncoder::appendColor(std::string& out, int value, bool foreground) const {
    switch (colors_) {
        case CellColors::truecolor:
            out += foreground ? "38;2;" : "48;2;";
            out += std::to_string(value >> 16 & 0xFF) + ';' + std::to_string(value >> 8 & 0xFF) +
                   ';' + std::to_string(value & 0xFF);
            return;
        case CellColors::indexed256:
            out += foreground ? "38;5;" : "48;5;";
            out += std::to_string(value);
            return;
        case CellColors::sixteen:
            break;
    }
    const int base = value < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
    out += std::to_string(base + value % 8);
}

}  // namespace

std::unique_ptr<PictureEncoder> makeSymbolEncoder(CellColors colors, const PictureLayout& layout) {
    return std::make_unique<SymbolEncoder>(colors, layout);
}
