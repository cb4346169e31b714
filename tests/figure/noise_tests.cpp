/*
 * Checks how bounce noise uses the random numbers and the tone queue. The first test calls
 * playBounceNoise directly and repeats its draws on a generator seeded alike; the others run the
 * whole program for 3000 frames and then look at the tones left in the queue, the next random
 * number or the fake clock. Each run starts with resetDevices, so runs given the same seed can be
 * compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "control/startup.h"
#include "devices/frames.h"
#include "devices/random.h"
#include "devices/sound.h"
#include "devices/tail.h"
#include "figure/noise.h"
#include "support/test_host.h"

namespace {

TEST(BounceNoise, ARandomPitchTakesOneDrawAndAFixedOneNone) {
    resetDevices(21);
    setBackgroundSound();
    std::mt19937 reference(21);
    int lowest = 7000;
    int highest = 0;
    for (int i = 0; i < 3000; ++i) {
        fake_clock::advance(1);  // let the queue drain
        playBounceNoise(0);
        // The top 24 bits of a draw fit a float exactly, so r lies in [0, 1). An r of 0.5 gives
        // floor(3462.5) + 75 = 3537, and the largest r gives 6924 + 75 = 6999.
        const double r = static_cast<float>(reference() >> 8) * 0x1p-24F;
        const Tone tone = queuedTones().back();
        ASSERT_EQ(tone.frequency, static_cast<int>(std::floor(r * 6925)) + 75);
        ASSERT_EQ(tone.ticks, 1.0F);
        lowest = std::min(lowest, tone.frequency);
        highest = std::max(highest, tone.frequency);
    }
    EXPECT_GE(lowest, 75);
    EXPECT_LE(highest, 6999);
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, 6900);

    playBounceNoise(440);
    EXPECT_EQ(queuedTones().back().frequency, 440);
    // Both generators stand at 3000 draws here, so they agree on the next number only if the fixed
    // pitch took none.
    EXPECT_EQ(randomUnit(), static_cast<float>(reference() >> 8) * 0x1p-24F)
        << "no draw for a fixed pitch";
}

// Notes the tones queued when the animation ends, before the program's end cuts them off.
class ToneCountingHost : public ScriptedHost {
  public:
    void graphicsLeaving() override { tonesAtEnd = queuedTones().size(); }
    std::size_t tonesAtEnd = 0;
};

struct NoiseRun {
    std::size_t tonesAtEnd;
    float nextDraw;  // tells how many numbers the run drew
};

NoiseRun runWith(const std::vector<std::string>& switches) {
    resetDevices(4);
    ToneCountingHost host;
    setActiveHost(host);
    setCommandArguments(switches);
    setFrameLimit(3000);
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    return {host.tonesAtEnd, randomUnit()};
}

TEST(BounceNoise, OnlyRandomPitchesDrawNumbersAndOnlyNoiseQueuesTones) {
    const NoiseRun quiet = runWith({"/L3"});
    const NoiseRun fixed = runWith({"/L3", "/N440"});
    const NoiseRun random = runWith({"/L3", "/N"});
    EXPECT_EQ(quiet.tonesAtEnd, 0U);
    EXPECT_GT(fixed.tonesAtEnd, 0U);
    EXPECT_EQ(fixed.nextDraw, quiet.nextDraw) << "a fixed pitch draws nothing";
    EXPECT_NE(random.nextDraw, quiet.nextDraw) << "a random pitch draws";
}

TEST(BounceNoise, TonesComeFromBouncesAndAFullQueueSlowsTheFrames) {
    resetDevices(4);
    setCommandArguments({"/L32", "/N"});
    setFrameLimit(3000);
    const double start = fake_clock::now();
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    // 32 vertices bounce far more than 39 times in 3000 frames, so the queue filled and
    // every later bounce waited for a tone to end.
    EXPECT_GT(fake_clock::now() - start, 1.0);
}

}  // namespace
