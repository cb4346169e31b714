#pragma once

#include <array>
#include <span>

#include "devices/display.h"

// The changed pixels of a screen row: its first and last column, none when last < first.
struct RowSpan {
    int first;
    int last;
    static constexpr RowSpan none() { return {screenWidth, -1}; }
    bool empty() const { return last < first; }
};

// The rows of a run of changed blocks, top to bottom, as the painters compare them.
inline constexpr int runRows = 8;
using RunSpans = std::array<RowSpan, runRows>;

// Rows first to last of a run, to be sent as one rectangle around their changed pixels.
struct Band {
    int first;
    int last;
};

// A run's changed rows in the bands that cost the least, a band costing its pixels, each
// of pixelArea window pixels, and rectCost more: a line that crosses the run at a slant
// gives a band for each few rows, not the box around it all. The bands come bottom first;
// a run with no changed row gives none.
struct BandPlan {
    std::array<Band, runRows> bands{};
    int count = 0;
};
BandPlan planBands(const RunSpans& run, long pixelArea, int rectCost);

// The same for up to screenHeight rows, in as many steps as the rows squared: the bands, bottom
// first, fill the start of `bands` (as many as there are changed rows at most), and their count is
// returned.
int planRowBands(std::span<const RowSpan> rows, long pixelArea, int rectCost,
                 std::span<Band> bands);
