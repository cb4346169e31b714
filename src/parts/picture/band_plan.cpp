#include "parts/picture/band_plan.h"

#include <algorithm>
#include <cstddef>

namespace {

// The box around the changed pixels of every row, and how many of its pixels changed.
struct Box {
    RowSpan columns = RowSpan::none();
    int top = screenHeight;
    int bottom = -1;
    long changedPixels = 0;

    long pixels() const {
        return static_cast<long>(bottom - top + 1) * (columns.last - columns.first + 1);
    }
};

Box boxAround(std::span<const RowSpan> rows) {
    Box box;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const RowSpan& span = rows[y];
        if (span.empty())
            continue;
        box.columns.first = std::min(box.columns.first, span.first);
        box.columns.last = std::max(box.columns.last, span.last);
        box.top = std::min(box.top, static_cast<int>(y));
        box.bottom = static_cast<int>(y);
        box.changedPixels += span.last - span.first + 1;
    }
    return box;
}

}  // namespace

BandPlan planBands(const RunSpans& run, long pixelArea, int rectCost) {
    BandPlan plan;
    plan.count = planRowBands(run, pixelArea, rectCost, plan.bands);
    return plan;
}

int planRowBands(std::span<const RowSpan> rows, long pixelArea, int rectCost,
                 std::span<Band> bands) {
    const Box box = boxAround(rows);
    if (box.bottom < 0)
        return 0;
    // A split saves at most the pixels of the box that did not change.
    if ((box.pixels() - box.changedPixels) * pixelArea <= rectCost) {
        bands[0] = {box.top, box.bottom};
        return 1;
    }
    // best[k]: the least cost of the changed rows above row k, with the row its last band
    // starts on (or -1 when row k - 1 needs none). Rows above the box need none.
    // Each is written before it is read.
    std::array<long, screenHeight + 1> best;
    std::array<int, screenHeight + 1> bandStart;
    const auto first = static_cast<std::size_t>(box.top);
    const auto end = static_cast<std::size_t>(box.bottom) + 1;
    best[first] = 0;
    for (std::size_t k = first + 1; k <= end; ++k) {
        if (rows[k - 1].empty()) {
            best[k] = best[k - 1];
            bandStart[k] = -1;
            continue;
        }
        RowSpan across = RowSpan::none();
        best[k] = -1;
        for (std::size_t i = k; i-- > first;) {
            if (rows[i].empty())
                continue;
            across.first = std::min(across.first, rows[i].first);
            across.last = std::max(across.last, rows[i].last);
            const long cost =
                best[i] + rectCost +
                pixelArea * static_cast<long>(k - i) * (across.last - across.first + 1);
            if (best[k] < 0 || cost < best[k]) {
                best[k] = cost;
                bandStart[k] = static_cast<int>(i);
            }
        }
    }
    int count = 0;
    for (auto k = static_cast<int>(end); k > box.top;) {
        const int start = bandStart[static_cast<std::size_t>(k)];
        if (start < 0) {
            --k;
            continue;
        }
        bands[static_cast<std::size_t>(count++)] = {start, k - 1};
        k = start;
    }
    return count;
}
