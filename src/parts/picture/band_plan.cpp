#include "parts/picture/band_plan.h"

#include <algorithm>
#include <cstddef>

namespace {

// The box around the changed pixels of every row, and how many of its pixels changed.
struct Box {
    RowSpan columns = RowSpan::none();
    int top = runRows;
    int bottom = -1;
    long changedPixels = 0;

    long pixels() const {
        return static_cast<long>(bottom - top + 1) * (columns.last - columns.first + 1);
    }
};

Box boxAround(const RunSpans& run) {
    Box box;
    for (int y = 0; y < runRows; ++y) {
        const RowSpan& span = run[static_cast<std::size_t>(y)];
        if (span.empty())
            continue;
        box.columns.first = std::min(box.columns.first, span.first);
        box.columns.last = std::max(box.columns.last, span.last);
        box.top = std::min(box.top, y);
        box.bottom = y;
        box.changedPixels += span.last - span.first + 1;
    }
    return box;
}

}  // namespace

BandPlan planBands(const RunSpans& run, long pixelArea, int rectCost) {
    BandPlan plan;
    const Box box = boxAround(run);
    if (box.bottom < 0)
        return plan;
    // A split saves at most the pixels of the box that did not change.
    if ((box.pixels() - box.changedPixels) * pixelArea <= rectCost) {
        plan.bands[0] = {box.top, box.bottom};
        plan.count = 1;
        return plan;
    }
    // best[k]: the least cost of the changed rows above row k, with the row its last band
    // starts on (or -1 when row k - 1 needs none).
    std::array<long, runRows + 1> best{};
    std::array<int, runRows + 1> bandStart{};
    for (std::size_t k = 1; k <= runRows; ++k) {
        if (run[k - 1].empty()) {
            best[k] = best[k - 1];
            bandStart[k] = -1;
            continue;
        }
        RowSpan across = RowSpan::none();
        best[k] = -1;
        for (std::size_t i = k; i-- > 0;) {
            if (run[i].empty())
                continue;
            across.first = std::min(across.first, run[i].first);
            across.last = std::max(across.last, run[i].last);
            const long cost =
                best[i] + rectCost +
                pixelArea * static_cast<long>(k - i) * (across.last - across.first + 1);
            if (best[k] < 0 || cost < best[k]) {
                best[k] = cost;
                bandStart[k] = static_cast<int>(i);
            }
        }
    }
    for (int k = runRows; k > 0;) {
        const int start = bandStart[static_cast<std::size_t>(k)];
        if (start < 0) {
            --k;
            continue;
        }
        plan.bands[static_cast<std::size_t>(plan.count++)] = {start, k - 1};
        k = start;
    }
    return plan;
}
