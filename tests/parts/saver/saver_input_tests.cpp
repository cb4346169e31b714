#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "parts/saver/saver_input.h"

namespace {

struct Point {
    int x;
    int y;
};

// The moves, in turn, from where the saver started or from the first move: the number of
// the move that ends the saver (from 1), or 0 when none does.
TEST(SaverInput, AMoveEndsTheSaverPastTheSlackFromWhereTheMouseWasFirst) {
    const struct {
        const char* name;
        std::optional<Point> start;
        std::vector<Point> moves;
        int ends;
    } cases[] = {
        {"within the slack", Point{100, 100}, {{104, 100}, {96, 104}, {100, 96}}, 0},
        {"past it across", Point{100, 100}, {{103, 100}, {105, 100}}, 2},
        {"past it down", Point{100, 100}, {{100, 95}}, 1},
        {"measured from the start, not the last move", Point{100, 100},
         {{103, 100}, {106, 100}},
         2},
        {"with no start, from the first move", std::nullopt, {{10, 10}, {14, 6}, {15, 10}}, 3},
        {"the first move far from the start", Point{0, 0}, {{300, 200}}, 1},
    };
    for (const auto& c : cases) {
        SaverInput input;
        if (c.start)
            input.mouseStartsAt(c.start->x, c.start->y);
        int ended = 0;
        for (std::size_t i = 0; i < c.moves.size() && ended == 0; ++i) {
            if (input.mouseEnds(c.moves[i].x, c.moves[i].y))
                ended = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(ended, c.ends) << c.name;
    }
}

}  // namespace
