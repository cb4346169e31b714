/*
 * Checks the arithmetic that places the 640 x 480 screen in a window and picks the window's size
 * on a desktop. Each test is a table of sizes and expected results, with no window or device state
 * behind it.
 */
#include <gtest/gtest.h>

#include "parts/picture/window_layout.h"

namespace {

// At 1919 x 1080 the factor is 2, and the odd 639 columns left over halve to 319. Below 640 x 480
// there is no whole factor: a height of 400 gives a width of 533, whose own 4:3 height rounds down
// to 399.
TEST(WindowLayout, TheScreenAtTheLargestWholeFactorCentredElseTheLargest43Area) {
    const struct {
        int width, height;
        Rectangle area;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},       {800, 600, {80, 60, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},     {1919, 1080, {319, 60, 1280, 960}},
        {2560, 1440, {320, 0, 1920, 1440}}, {10240, 7680, {0, 0, 10240, 7680}},
        {600, 400, {33, 0, 533, 399}},      {320, 480, {0, 120, 320, 240}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screenArea(c.width, c.height), c.area) << c.width << " x " << c.height;
}

TEST(WindowLayout, TheWindowFactorFitsTheDesktopAndIsAtLeastOne) {
    const struct {
        int width, height, factor;
    } cases[] = {{1600, 1200, 2}, {1920, 1040, 2}, {3840, 2160, 4}, {1366, 728, 1}, {500, 300, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(wholeFactor(c.width, c.height), c.factor) << c.width << " x " << c.height;
}

// A scale asked for is kept where it fits; one too large is cut to the largest that fits,
// with a notice.
TEST(WindowLayout, AScaleAskedForThatDoesNotFitTheDesktopIsCut) {
    const struct {
        std::optional<int> scale;
        int width, height, factor;
        const char* notice;
    } cases[] = {
        {std::nullopt, 1920, 1040, 2, ""},
        {1, 1920, 1040, 1, ""},
        {2, 1920, 1040, 2, ""},
        {3, 1920, 1040, 2, "--scale 3 does not fit the desktop (1920 x 1040); using 2"},
        {8, 500, 300, 1, "--scale 8 does not fit the desktop (500 x 300); using 1"},
    };
    for (const auto& c : cases) {
        const WindowFactor chosen = windowFactor(c.scale, c.width, c.height);
        // A case without a scale is labelled 0 in a failure.
        EXPECT_EQ(chosen.factor, c.factor) << c.scale.value_or(0);
        EXPECT_EQ(chosen.notice, c.notice) << c.scale.value_or(0);
    }
}

}  // namespace
