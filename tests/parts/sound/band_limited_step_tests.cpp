#include <gtest/gtest.h>

#include "parts/sound/band_limited_step.h"

namespace {

// The step must be symmetric about its edge and meet the hard step at both ends of its
// span; otherwise every edge of the wave leaves a little offset or click behind.
TEST(BandLimitedStep, IsSymmetricAndMeetsTheHardStepAtItsEnds) {
    const BandLimitedStep step;
    constexpr double w = BandLimitedStep::halfWidth;
    EXPECT_DOUBLE_EQ(step.at(-w - 1), 0);
    EXPECT_DOUBLE_EQ(step.at(w + 1), 1);
    for (const double offset : {0.0, 0.003, 0.25, 0.5, 0.77, 1.0, 2.5, 7.1, w - 1, w - 0.001}) {
        EXPECT_NEAR(step.at(offset) + step.at(-offset), 1, 1e-6) << offset;
    }
    EXPECT_NEAR(step.at(w - 0.01), 1, 1e-5);
    EXPECT_NEAR(step.at(-w + 0.01), 0, 1e-5);
    EXPECT_GT(step.at(0.5) - step.at(-0.5), 0.5) << "the edge is steep";
}

}  // namespace
