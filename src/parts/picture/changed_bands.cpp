/*
 * Collects the changed columns of each screen row and turns them into a few rectangles to send.
 * add widens a row's span; take plans bands over groups of rows, trims them to the changed rows
 * and clears the record for the next round.
 */
#include "parts/picture/changed_bands.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

RowSpan across(std::span<const RowSpan> rows) {
    RowSpan span = RowSpan::none();
    for (const RowSpan& row : rows) {
        // An empty row, first at screenWidth and last at -1, leaves both results as they are.
        span.first = std::min(span.first, row.first);
        span.last = std::max(span.last, row.last);
    }
    return span;
}

}  // namespace

std::array<RowSpan, screenHeight> ChangedBands::noRows() {
    std::array<RowSpan, screenHeight> rows{};
    rows.fill(RowSpan::none());
    return rows;
}

void ChangedBands::add(int y, int first, int last) {
    RowSpan& row = rows_[static_cast<std::size_t>(y)];
    row.first = std::min(row.first, first);
    row.last = std::max(row.last, last);
    changed_ = true;
}

void ChangedBands::addRows(ChangedRows rows) {
    for (int y = rows.top; y <= rows.bottom; ++y)
        add(y, 0, screenWidth - 1);
}

std::span<const Rectangle> ChangedBands::take(int rectCost) {
    if (!std::exchange(changed_, false))
        return {};
    // Rows top to bottom of the screen, as spans.
    const auto rows = [&](int top, int bottom) {
        return std::span<const RowSpan>(rows_).subspan(
            static_cast<std::size_t>(top),
            static_cast<std::size_t>(bottom) + 1 - static_cast<std::size_t>(top));
    };
    std::array<RowSpan, groups> grouped{};
    for (int g = 0; g < groups; ++g) {
        const int top = g * groupRows;
        grouped[static_cast<std::size_t>(g)] = across(rows(top, top + groupRows - 1));
    }
    // One grouped row stands for groupRows screen rows, so each of its columns costs that many
    // pixels.
    const int count = planRowBands(grouped, groupRows, rectCost, bands_);
    // The plan comes bottom first; the rectangles go top first.
    for (int i = 0; i < count; ++i) {
        const Band& band = bands_[static_cast<std::size_t>(count - 1 - i)];
        int top = band.first * groupRows;
        int bottom = band.last * groupRows + groupRows - 1;
        // Both searches end, because a band starts and ends on a group with a changed row.
        while (rows_[static_cast<std::size_t>(top)].empty())
            ++top;
        while (rows_[static_cast<std::size_t>(bottom)].empty())
            --bottom;
        const RowSpan span = across(rows(top, bottom));
        rects_[static_cast<std::size_t>(i)] = {span.first, top, span.last - span.first + 1,
                                               bottom - top + 1};
    }
    rows_ = noRows();
    // The span points into rects_, so the next take that finds changes overwrites it.
    return {rects_.data(), static_cast<std::size_t>(count)};
}
