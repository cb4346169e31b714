#include <gtest/gtest.h>

#include <vector>

#include "parts/sound/device_timeline.h"

namespace {

TEST(DeviceTimeline, BlocksFollowOnBySampleCountUntilTheClockStrays) {
    // 1000 samples a second, blocks of 4 (4 ms), 20 ms latency, 5 ms tolerance.
    struct Case {
        const char* name;
        std::vector<double> nows;      // the clock at each callback
        std::vector<double> expected;  // the first sample's time of each block
    };
    const Case cases[] = {
        {"on time", {0, 0.004, 0.008}, {0.020, 0.024, 0.028}},
        {"callbacks that wobble", {0, 0.0075, 0.0085, 0.015}, {0.020, 0.024, 0.028, 0.032}},
        {"a device slower than the clock",
         {0, 0.006, 0.012, 0.018, 0.024},
         {0.020, 0.024, 0.028, 0.038, 0.042}},
        {"a stall", {0, 0.004, 0.1, 0.104}, {0.020, 0.024, 0.120, 0.124}},
        {"a late start", {5, 5.004}, {5.020, 5.024}},
    };
    for (const Case& c : cases) {
        DeviceTimeline timeline(1000, 0.020, 0.005);
        for (std::size_t i = 0; i < c.nows.size(); ++i) {
            EXPECT_NEAR(timeline.blockStart(c.nows[i], 4), c.expected[i], 1e-12)
                << c.name << ", block " << i;
        }
    }
}

TEST(DeviceTimeline, ToleratesABlocksWorthOfWobbleWithLargeBlocks) {
    DeviceTimeline timeline(1000, 0.050, 0.005);
    const double nows[] = {0, 0.010, 0.070, 0.100, 0.130};  // blocks of 40 ms
    const double expected[] = {0.050, 0.090, 0.130, 0.170, 0.210};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(timeline.blockStart(nows[i], 40), expected[i], 1e-12) << "block " << i;
}

}  // namespace
