/*
 * Checks how the changed rows of one run are divided into bands to paint, weighing the pixels a
 * split saves against the price of one more rectangle. Each case builds a run from a few spans and
 * compares the bands as text, bottom first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/picture/band_plan.h"

namespace {

struct ChangedRow {
    int row;
    int first;
    int last;
};

// Rows not listed stay at none, which marks them as unchanged; the columns of a span are
// inclusive.
RunSpans runOf(const std::vector<ChangedRow>& rows) {
    RunSpans run;
    run.fill(RowSpan::none());
    for (const ChangedRow& r : rows)
        run[static_cast<std::size_t>(r.row)] = {r.first, r.last};
    return run;
}

// A line at a slant: ten pixels a row, each row ten pixels right of the one above.
std::vector<ChangedRow> slant() {
    std::vector<ChangedRow> rows;
    for (int y = 0; y < runRows; ++y)
        rows.push_back({y, 10 * y, 10 * y + 9});
    return rows;
}

std::string bandsText(const BandPlan& plan) {
    std::string text;
    for (int i = 0; i < plan.count; ++i) {
        const Band& band = plan.bands[static_cast<std::size_t>(i)];
        if (!text.empty())
            text += ' ';
        text += std::to_string(band.first) + "-" + std::to_string(band.last);
    }
    return text;
}

TEST(BandPlan, EachBandCostsItsPixelsAndARectangleMore) {
    const struct {
        const char* name;
        std::vector<ChangedRow> rows;
        long pixelArea;
        int rectCost;
        const char* bands;  // bottom first
    } cases[] = {
        {"nothing changed", {}, 1, 400, ""},
        {"one row", {{3, 5, 9}}, 1, 0, "3-3"},
        {"the box when a split saves less than a rectangle", slant(), 1, 560, "0-7"},
        {"a row each when rectangles cost nothing", slant(), 1, 0,
         "7-7 6-6 5-5 4-4 3-3 2-2 1-1 0-0"},
        {"rows that did not change are in no band",
         {{0, 0, 9}, {1, 0, 9}, {6, 600, 609}, {7, 600, 609}},
         1,
         100,
         "6-7 0-1"},
        {"larger window pixels make a split worth more",
         {{0, 0, 9}, {2, 200, 209}},
         4,
         1000,
         "2-2 0-0"},
        {"smaller ones leave the box", {{0, 0, 9}, {2, 200, 209}}, 1, 1000, "0-2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bandsText(planBands(runOf(c.rows), c.pixelArea, c.rectCost)), c.bands) << c.name;
}

}  // namespace
