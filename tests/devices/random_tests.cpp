/*
 * Compares the random source with std::mt19937 and checks how a time in seconds becomes its seed
 * unless a fixed seed was given at the start.
 */
#include <gtest/gtest.h>

#include <random>

#include "devices/random.h"
#include "support/test_host.h"

namespace {

TEST(Random, IsTheTopTwentyFourBitsOfTheStandardGenerator) {
    startRandom(std::nullopt);
    seedRandom(12.34);  // seeds with 1234
    std::mt19937 reference(1234);
    for (int i = 0; i < 1000; ++i) {
        const float r = randomUnit();
        // Twenty-four bits fit a float exactly, so the largest value is 1 - 2^-24 and no result
        // rounds up to 1.
        ASSERT_EQ(r, static_cast<float>(reference() >> 8) / 16777216.0F);
        ASSERT_GE(r, 0.0F);
        ASSERT_LT(r, 1.0F);
    }
    EXPECT_EQ(randomSeed(), 1234U);
}

TEST(Random, SeedFromTheTimeOfDayWrapsAndAFixedSeedStays) {
    startRandom(std::nullopt);
    seedRandom(86399.99);
    EXPECT_EQ(randomSeed(), 8639999U);
    seedRandom(42949672.97);  // 2^32 + 1 hundredths
    EXPECT_EQ(randomSeed(), 1U);

    startRandom(77);
    seedRandom(12.34);
    EXPECT_EQ(randomSeed(), 77U);
    std::mt19937 reference(77);
    EXPECT_EQ(randomUnit(), static_cast<float>(reference() >> 8) / 16777216.0F);
}

}  // namespace
