#include "parts/terminal/symbol_encoder.h"

#include <algorithm>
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
                 static_cast<std::size_t>(layout.cells.height)) {}

    std::string paint(const PictureView& view) override;

  private:
    // The changed pixels of the picture rows a row of cells covers, left to right.
    PixelRange changedColumns(const PictureView& view, int row) const;
    void appendColors(std::string& out, const SymbolCell& cell) const;

    CellColors colors_;
    Rectangle cells_;
    SymbolMatcher matcher_;
    std::vector<SymbolCell> shown_;  // what the terminal shows, row by row
};

std::string SymbolEncoder::paint(const PictureView& view) {
    if (*view.palette != matcher_.palette())
        matcher_.setPalette(*view.palette);
    std::string out;
    SymbolCell pen{0, -1, -1};  // the colours the terminal draws in; none known yet
    int cursorRow = -1;
    int cursorColumn = -1;
    for (int y = 0; y < cells_.height; ++y) {
        const PixelRange changed =
            view.cleared ? PixelRange{0, screenWidth - 1} : changedColumns(view, y);
        for (int x = 0; x < cells_.width; ++x) {
            const PixelRange pixels = matcher_.columnPixels(x);
            if (pixels.first > changed.last)
                break;
            if (pixels.last < changed.first)
                continue;
            const SymbolCell cell = matcher_.match(view.picture, x, y);
            SymbolCell& shown =
                shown_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cells_.width) +
                       static_cast<std::size_t>(x)];
            if (!view.cleared && cell == shown)
                continue;
            shown = cell;
            if (cursorRow != y || cursorColumn != x)
                appendMoveTo(out, cells_.y + y, cells_.x + x);
            // A space shows its background alone.
            if (cell.background != pen.background ||
                (cell.symbol != 0 && cell.foreground != pen.foreground)) {
                appendColors(out, cell);
                pen = cell;
            }
            out += blockSymbols()[cell.symbol].text;
            cursorRow = y;
            cursorColumn = x + 1;
        }
    }
    return out;
}

PixelRange SymbolEncoder::changedColumns(const PictureView& view, int row) const {
    PixelRange changed{screenWidth, -1};
    const PixelRange rows = matcher_.rowPixels(row);
    for (int y = rows.first; y <= rows.last; ++y) {
        const RowSpan& span = (*view.changes)[static_cast<std::size_t>(y)];
        if (!span.empty()) {
            changed.first = std::min(changed.first, span.first);
            changed.last = std::max(changed.last, span.last);
        }
    }
    return changed;
}

void SymbolEncoder::appendColors(std::string& out, const SymbolCell& cell) const {
    const auto color = [this, &out](int value, bool foreground) {
        switch (colors_) {
            case CellColors::truecolor:
                out += foreground ? "38;2;" : "48;2;";
                out += std::to_string(value >> 16 & 0xFF) + ';' +
                       std::to_string(value >> 8 & 0xFF) + ';' + std::to_string(value & 0xFF);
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
    };
    out += "\x1b[0;";
    color(cell.foreground, true);
    out += ';';
    color(cell.background, false);
    out += 'm';
}

}  // namespace

std::unique_ptr<PictureEncoder> makeSymbolEncoder(CellColors colors, const PictureLayout& layout) {
    return std::make_unique<SymbolEncoder>(colors, layout);
}
