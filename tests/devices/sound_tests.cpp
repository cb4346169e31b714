/*
 * Queues tones against a fake clock and checks when each one starts and ends and when the caller
 * is made to wait. The clock moves only when a test advances it or a sound call waits, so the
 * expected times are whole ticks after the start. Most tests choose background sound right after
 * the reset, because without it a tone waits for the earlier ones.
 */
#include <gtest/gtest.h>

#include "devices/sound.h"
#include "devices/sound_tone.h"
#include "support/test_host.h"

namespace {

constexpr double tick = 1 / ticksPerSecond;

TEST(ToneQueue, TonesPlayBackToBackInOrder) {
    resetDevices();
    setBackgroundSound();
    const double start = fake_clock::now();
    soundTone(440, 1);
    soundTone(880, 2);
    EXPECT_EQ(fake_clock::now(), start) << "background tones do not wait";
    auto tones = queuedTones();
    ASSERT_EQ(tones.size(), 2U);
    EXPECT_EQ(tones[0].frequency, 440);
    EXPECT_DOUBLE_EQ(tones[1].start, start + tick);
    EXPECT_DOUBLE_EQ(tones[1].end, start + 3 * tick);

    // The first tone covers tick 0 to 1 and the second 1 to 3, so at 1.5 only the second is left.
    fake_clock::advance(1.5 * tick);
    tones = queuedTones();
    ASSERT_EQ(tones.size(), 1U) << "the first has ended";
    EXPECT_EQ(tones[0].frequency, 880);

    fake_clock::advance(10 * tick);
    EXPECT_TRUE(queuedTones().empty());
    soundTone(100, 1);
    EXPECT_DOUBLE_EQ(queuedTones()[0].start, fake_clock::now())
        << "after silence a tone starts at once";
}

TEST(ToneQueue, ARequestFindingThirtyEightWaitingWaitsForTheSoundingTone) {
    resetDevices();
    setBackgroundSound();
    const double start = fake_clock::now();
    // One tone sounds while 38 wait, with frequencies 1000 to 1038, and the caller has not been
    // held up yet.
    for (int i = 0; i < 1 + maxWaitingTones; ++i)
        soundTone(1000 + i, 1);
    EXPECT_EQ(fake_clock::now(), start);
    EXPECT_EQ(queuedTones().size(), 39U);

    soundTone(5000, 1);
    EXPECT_DOUBLE_EQ(fake_clock::now(), start + tick) << "waited until the first tone ended";
    const auto tones = queuedTones();
    ASSERT_EQ(tones.size(), 39U);
    EXPECT_EQ(tones.front().frequency, 1001);
    EXPECT_EQ(tones.back().frequency, 5000);
}

TEST(ToneQueue, BeforeBackgroundModeATonesWaitsForEarlierOnes) {
    resetDevices();
    const double start = fake_clock::now();
    soundTone(440, 2);
    EXPECT_EQ(fake_clock::now(), start);
    // This call waits the two ticks of the first tone but not for its own.
    soundTone(440, 2);
    EXPECT_DOUBLE_EQ(fake_clock::now(), start + 2 * tick);
}

TEST(ToneQueue, TheBellWaitsForEveryQueuedTone) {
    ScriptedHost& host = resetDevices();
    setBackgroundSound();
    const double start = fake_clock::now();
    soundTone(2000, 2);
    soundTone(300, 1);
    ringBell();
    ASSERT_TRUE(host.bellTime());
    EXPECT_DOUBLE_EQ(*host.bellTime(), start + 3 * tick) << "rung as the last tone ended";
    EXPECT_TRUE(queuedTones().empty());
}

}  // namespace
