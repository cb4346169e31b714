#include "parts/picture/screen_painter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Eight pixels as one number, the first in the low byte on any machine.
std::uint64_t eightPixels(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// The first and last of eight pixels that a nonzero difference of eightPixels marks.
int changedFirst(std::uint64_t difference) {
    return std::countr_zero(difference) / 8;
}
int changedLast(std::uint64_t difference) {
    return 7 - std::countl_zero(difference) / 8;
}

using Colors = std::array<std::uint32_t, attributeCount>;

// count screen pixels from in, each a square of factor x factor, of which rows rows are
// painted from the pixel row on down, the target's rows pitch pixels apart. The colours
// come as a copy that the compiler knows no written pixel aliases, so they stay in
// registers.
void paintSquares(const std::uint8_t* in, std::ptrdiff_t count, const Colors colors,
                  std::uint32_t* row, std::ptrdiff_t factor, std::ptrdiff_t rows,
                  std::ptrdiff_t pitch) {
    if (factor == 1) {
        for (std::ptrdiff_t x = 0; x < count; ++x)
            row[x] = colors[in[x]];
        return;
    }
    if (factor == 2 && rows == 2) {  // both rows made at once
        std::uint32_t* below = row + pitch;
        for (std::ptrdiff_t x = 0; x < count; ++x) {
            const std::uint32_t c = colors[in[x]];
            row[2 * x] = c;
            row[2 * x + 1] = c;
            below[2 * x] = c;
            below[2 * x + 1] = c;
        }
        return;
    }
    // Each row made once and copied below itself.
    for (std::ptrdiff_t x = 0; x < count; ++x)
        std::fill(row + x * factor, row + (x + 1) * factor, colors[in[x]]);
    const auto rowBytes = sizeof row[0] * static_cast<std::size_t>(count * factor);
    for (std::ptrdiff_t copy = 1; copy < rows; ++copy)
        std::memcpy(row + copy * pitch, row, rowBytes);
}

}  // namespace

void ScreenPainter::retarget(const PixelTarget& target) {
    target_ = target;
    area_ = screenArea(target.width, target.height);
    const int factor = area_.width / screenWidth;
    const bool wholeMultiple =
        factor >= 1 && area_.width == factor * screenWidth && area_.height == factor * screenHeight;
    factor_ = wholeMultiple ? factor : 0;
    if (!wholeMultiple && !area_.empty())
        average_.resize(area_.width, area_.height);
    whole_ = true;
}

std::span<const Rectangle> ScreenPainter::paint(const std::uint8_t* picture,
                                                const PaletteTable& palette, ChangedRows rows) {
    rectCount_ = 0;
    if (target_.pixels == nullptr)
        return {};
    painting_ = true;
    return update(picture, palette, rows);
}

std::span<const Rectangle> ScreenPainter::changes(const std::uint8_t* picture,
                                                  const PaletteTable& palette, ChangedRows rows,
                                                  int rectCost) {
    rectCount_ = 0;
    painting_ = false;
    rectCost_ = rectCost;
    return update(picture, palette, rows);
}

void ScreenPainter::paintRect(const std::uint8_t* picture, const Rectangle& rect,
                              std::uint32_t* pixels, int pitch) const {
    paintArea(picture, rect, pixels, pitch);
}

std::span<const Rectangle> ScreenPainter::update(const std::uint8_t* picture,
                                                 const PaletteTable& palette, ChangedRows rows) {
    if (whole_) {
        setColors(palette);
        paintAll(picture);
        shownPalette_ = palette;
        whole_ = false;
    } else if (area_.empty()) {
        // A window a pixel wide or high shows only black.
    } else if (palette != shownPalette_) {
        paintRecoloured(picture, palette);
    } else if (!rows.empty()) {
        paintDifferences(picture, rows);
    }
    return {rects_.data(), static_cast<std::size_t>(rectCount_)};
}

void ScreenPainter::setColors(const PaletteTable& palette) {
    for (int a = 0; a < attributeCount; ++a) {
        rgb_[a] = rgb8(palette[a]);
        colors_[a] = target_.format.pixel(rgb_[a]);
    }
}

void ScreenPainter::paintAll(const std::uint8_t* picture) {
    std::memcpy(shown_.data(), picture, pixelCount);
    if (!painting_) {
        if (!area_.empty())
            rects_[rectCount_++] = area_;
        return;
    }
    // Black around the screen's area, which is painted over whole.
    const std::uint32_t black = target_.format.pixel(0);
    for (int y = 0; y < target_.height; ++y) {
        std::uint32_t* row = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
        if (y < area_.y || y >= area_.y + area_.height) {
            std::fill(row, row + target_.width, black);
        } else {
            std::fill(row, row + area_.x, black);
            std::fill(row + area_.x + area_.width, row + target_.width, black);
        }
    }
    if (!area_.empty()) {
        paintArea(picture, area_,
                  target_.pixels + static_cast<std::ptrdiff_t>(area_.y) * target_.pitch + area_.x,
                  target_.pitch);
    }
    rects_[rectCount_++] = {0, 0, target_.width, target_.height};
}

// With one palette, pixels changed where their attributes did. Each row of blocks is first
// compared whole; in the blocks that changed, at a whole factor, only the eight pixels that
// differ are painted, and each run of changed blocks gives one rectangle around the pixels
// that changed in it. (The comparison stays inline: called, it costs the frame a tenth.)
void ScreenPainter::paintDifferences(const std::uint8_t* picture, ChangedRows rows) {
    const int firstBlockRow = std::max(rows.top, 0) / blockHeight;
    const int lastBlockRow = std::min(rows.bottom, screenHeight - 1) / blockHeight;
    for (int blockRow = firstBlockRow; blockRow <= lastBlockRow; ++blockRow) {
        // A block at a time, in a loop the compiler makes vector code of.
        const std::size_t start = static_cast<std::size_t>(blockRow) * blockHeight * screenWidth;
        std::array<std::uint64_t, blockColumns> differences{};
        for (int y = 0; y < blockHeight; ++y) {
            const std::uint8_t* now = picture + start + static_cast<std::size_t>(y) * screenWidth;
            const std::uint8_t* was = shown_.data() + (now - picture);
            for (int block = 0; block < blockColumns; ++block) {
                for (int x = block * blockWidth; x < (block + 1) * blockWidth; x += 8)
                    differences[block] |= eightPixels(now + x) ^ eightPixels(was + x);
            }
        }
        std::uint64_t changed = 0;
        for (int block = 0; block < blockColumns; ++block)
            changed |= static_cast<std::uint64_t>(differences[block] != 0) << block;
        if (changed == 0)
            continue;
        if (factor_ == 0) {
            paintBlockRuns(picture, blockRow, changed);
            continue;
        }
        BlockSpans spans;  // set only for the changed blocks
        paintChangedEights(picture, blockRow, changed, spans);
        addRects(changed, blockRow, spans);
    }
}

void ScreenPainter::paintChangedEights(const std::uint8_t* picture, int blockRow,
                                       std::uint64_t changed, BlockSpans& spans) {
    const std::size_t start = static_cast<std::size_t>(blockRow) * blockHeight * screenWidth;
    for (std::uint64_t blocks = changed; blocks != 0; blocks &= blocks - 1) {
        const int block = std::countr_zero(blocks);
        RunSpans& blockSpans = spans[static_cast<std::size_t>(block)];
        blockSpans.fill(RowSpan::none());
        for (int y = 0; y < blockHeight; ++y) {
            const std::size_t at = start + static_cast<std::size_t>(y) * screenWidth +
                                   static_cast<std::size_t>(block) * blockWidth;
            for (int half = 0; half < blockWidth; half += 8) {
                const std::uint64_t difference =
                    eightPixels(picture + at + half) ^ eightPixels(shown_.data() + at + half);
                if (difference == 0)
                    continue;
                if (painting_)
                    paintEight(picture, block * blockWidth + half, blockRow * blockHeight + y);
                std::memcpy(shown_.data() + at + half, picture + at + half, 8);
                RowSpan& span = blockSpans[static_cast<std::size_t>(y)];
                span.first =
                    std::min(span.first, block * blockWidth + half + changedFirst(difference));
                span.last =
                    std::max(span.last, block * blockWidth + half + changedLast(difference));
            }
        }
    }
}

// Eight pixels from x on row y, at the whole factor.
void ScreenPainter::paintEight(const std::uint8_t* picture, int x, int y) {
    const std::ptrdiff_t f = factor_;
    const std::ptrdiff_t pitch = target_.pitch;
    std::uint32_t* row = target_.pixels + (area_.y + y * f) * pitch + area_.x + x * f;
    paintSquares(picture + static_cast<std::size_t>(y) * screenWidth + x, 8, colors_, row, f, f,
                 pitch);
}

// The rectangles of one row of blocks: the changed pixels of each run of changed blocks,
// joined across gaps of up to joinedGap blocks.
void ScreenPainter::addRects(std::uint64_t changed, int blockRow, const BlockSpans& spans) {
    while (changed != 0) {
        int block = std::countr_zero(changed);
        changed &= changed - 1;
        RunSpans run = spans[static_cast<std::size_t>(block)];
        while (changed != 0 && std::countr_zero(changed) - block - 1 <= joinedGap) {
            block = std::countr_zero(changed);
            changed &= changed - 1;
            for (int y = 0; y < blockHeight; ++y) {
                RowSpan& span = run[static_cast<std::size_t>(y)];
                const RowSpan& more =
                    spans[static_cast<std::size_t>(block)][static_cast<std::size_t>(y)];
                span.first = std::min(span.first, more.first);
                span.last = std::max(span.last, more.last);
            }
        }
        if (painting_) {
            addRect(run, blockRow * blockHeight, 0, blockHeight - 1);
            continue;
        }
        const BandPlan plan = planBands(run, static_cast<long>(factor_) * factor_, rectCost_);
        for (int i = 0; i < plan.count; ++i) {
            const Band& band = plan.bands[static_cast<std::size_t>(i)];
            addRect(run, blockRow * blockHeight, band.first, band.last);
        }
    }
}

// The changed pixels of rows first to last of a run, as one rectangle of the target.
void ScreenPainter::addRect(const RunSpans& run, int top, int first, int last) {
    RowSpan across = RowSpan::none();
    int from = blockHeight;
    int to = -1;
    for (int y = first; y <= last; ++y) {
        const RowSpan& span = run[static_cast<std::size_t>(y)];
        if (span.empty())
            continue;
        across.first = std::min(across.first, span.first);
        across.last = std::max(across.last, span.last);
        from = std::min(from, y);
        to = y;
    }
    const int f = factor_;
    rects_[rectCount_++] = {area_.x + across.first * f, area_.y + (top + from) * f,
                            (across.last - across.first + 1) * f, (to - from + 1) * f};
}

// A new palette: a block changed where any pixel's colour did, whatever its attribute.
void ScreenPainter::paintRecoloured(const std::uint8_t* picture, const PaletteTable& palette) {
    std::array<std::uint32_t, attributeCount> colors{};
    for (int a = 0; a < attributeCount; ++a)
        colors[a] = target_.format.pixel(palette[a]);
    std::array<std::uint64_t, blockRows> changed{};
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* now = picture + static_cast<std::size_t>(y) * screenWidth;
        const std::uint8_t* was = shown_.data() + static_cast<std::size_t>(y) * screenWidth;
        std::uint64_t& blocks = changed[y / blockHeight];
        for (int x = 0; x < screenWidth; ++x) {
            const bool differs = colors[now[x]] != colors_[was[x]];
            blocks |= static_cast<std::uint64_t>(differs) << (x / blockWidth);
        }
    }
    setColors(palette);
    for (int blockRow = 0; blockRow < blockRows; ++blockRow)
        paintBlockRuns(picture, blockRow, changed[blockRow]);
    // Where no colour changed, the pixels already show the new attributes.
    std::memcpy(shown_.data(), picture, pixelCount);
    shownPalette_ = palette;
}

// Each run of changed blocks in a row of blocks is painted as one rectangle.
void ScreenPainter::paintBlockRuns(const std::uint8_t* picture, int blockRow,
                                   std::uint64_t changed) {
    while (changed != 0) {
        const int first = std::countr_zero(changed);
        const int count = std::countr_one(changed >> first);
        changed &= ~(((std::uint64_t{1} << count) - 1) << first);
        const Rectangle screen{first * blockWidth, blockRow * blockHeight, count * blockWidth,
                               blockHeight};
        for (int y = screen.y; y < screen.y + screen.height; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * screenWidth + screen.x;
            std::memcpy(shown_.data() + at, picture + at, screen.width);
        }
        const Rectangle painted = covering(screen);
        if (painting_) {
            paintArea(
                picture, painted,
                target_.pixels + static_cast<std::ptrdiff_t>(painted.y) * target_.pitch + painted.x,
                target_.pitch);
        }
        rects_[rectCount_++] = painted;
    }
}

Rectangle ScreenPainter::covering(const Rectangle& screen) const {
    if (factor_ == 0) {
        const Rectangle r = average_.covering(screen);
        return {area_.x + r.x, area_.y + r.y, r.width, r.height};
    }
    return {area_.x + screen.x * factor_, area_.y + screen.y * factor_, screen.width * factor_,
            screen.height * factor_};
}

// At a whole factor each screen pixel is a square of factor x factor. The rectangle starts
// and ends on a screen pixel's edge across, anywhere down.
void ScreenPainter::paintArea(const std::uint8_t* picture, const Rectangle& rect,
                              std::uint32_t* out, std::ptrdiff_t pitch) const {
    if (factor_ == 0) {
        const Rectangle inArea{rect.x - area_.x, rect.y - area_.y, rect.width, rect.height};
        average_.paint(picture, rgb_, target_.format, inArea, out, pitch);
        return;
    }
    const int f = factor_;
    const int left = (rect.x - area_.x) / f;
    for (int y = 0; y < rect.height;) {
        const int sy = (rect.y - area_.y + y) / f;
        const int rows = std::min(f - (rect.y - area_.y + y) % f, rect.height - y);
        paintSquares(picture + static_cast<std::size_t>(sy) * screenWidth + left, rect.width / f,
                     colors_, out + y * pitch, f, rows, pitch);
        y += rows;
    }
}
