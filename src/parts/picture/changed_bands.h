#pragma once

#include <array>
#include <span>

#include "devices/display.h"
#include "devices/rectangle.h"
#include "parts/picture/band_plan.h"

// The screen's changed pixels, noted a run of a row at a time, handed over as the few
// rectangles that cost the least to send: each costs its pixels and rectCost more, so a
// line at a slant gives a band for each few rows rather than the box around it all.
class ChangedBands {
  public:
    // Bands start and end on the edges of these groups of rows, trimmed to their changed
    // rows after: the plan takes as many steps as the groups squared, not the rows.
    static constexpr int groupRows = runRows;
    static constexpr int groups = screenHeight / groupRows;

    // Pixels first to last of row y changed.
    void add(int y, int first, int last);
    // Every pixel of these rows changed.
    void addRows(ChangedRows rows);

    // The rectangles around the pixels noted since the last take, top to bottom, and
    // those forgotten; none when nothing changed.
    std::span<const Rectangle> take(int rectCost);

  private:
    static std::array<RowSpan, screenHeight> noRows();

    std::array<RowSpan, screenHeight> rows_ = noRows();
    bool changed_ = false;
    std::array<Band, groups> bands_{};
    std::array<Rectangle, groups> rects_{};
};
