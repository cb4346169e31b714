#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "parts/sound/device_timeline.h"

namespace {

constexpr int rate = 48000;
constexpr int frames = 512;
constexpr double block = static_cast<double>(frames) / rate;
constexpr double queue = 2 * block;  // what the device holds when it asks for a block

// A device as the timeline meets it: block i sounds at heard(i), and its callback comes at
// asked(i), when the device's queue has room; neither says so to the timeline.
struct Device {
    std::function<double(int)> heard;
    std::function<double(int)> asked;
};

struct Played {
    std::vector<double> starts;   // the schedule's time of each block
    std::vector<double> offsets;  // heard minus schedule: constant when in step
};

Played play(const Device& device, int blocks, double soundingUntil = -1e9) {
    DeviceTimeline timeline(rate, 100.0);
    Played played;
    for (int i = 0; i < blocks; ++i) {
        const double start = timeline.blockStart({device.asked(i), 0, frames}, soundingUntil);
        played.starts.push_back(start);
        played.offsets.push_back(device.heard(i) - start);
    }
    return played;
}

// The greatest change of the offset from block `from` on, against block `from`'s.
double wander(const Played& played, std::size_t from) {
    double most = 0;
    for (std::size_t i = from; i < played.offsets.size(); ++i)
        most = std::max(most, std::abs(played.offsets[i] - played.offsets[from]));
    return most;
}

// The greatest step between blocks away from exactly one block's time.
double unevenness(const Played& played, std::size_t from, std::size_t to) {
    double most = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        most = std::max(most, std::abs(played.starts[i] - played.starts[i - 1] - block));
    return most;
}

double steadyHeard(int i) {
    return 100.5 + i * block;
}

TEST(DeviceTimeline, StaysInStepWithTheDeviceHoweverItsCallbacksCome) {
    const struct {
        const char* name;
        Device device;
    } cases[] = {
        {"steady", {steadyHeard, [](int i) { return steadyHeard(i) - queue; }}},
        {"bursts of four blocks",
         {steadyHeard, [](int i) { return steadyHeard(i / 4 * 4) - queue; }}},
        {"the first block asked for with nothing queued",
         {steadyHeard, [](int i) { return i == 0 ? steadyHeard(0) : steadyHeard(i) - queue; }}},
        {"bursts of eight", {steadyHeard, [](int i) { return steadyHeard(i / 8 * 8) - queue; }}},
        {"late callbacks, up to 2 ms",
         {steadyHeard, [](int i) { return steadyHeard(i) - queue + 0.002 * ((i * 7) % 5) / 4; }}},
        {"callbacks 15 ms late now and then, two together",
         {steadyHeard,
          [](int i) {
              return steadyHeard(i) - queue + (i % 70 == 9 || i % 70 == 10 ? 0.015 : 0);
          }}},
    };
    for (const auto& c : cases) {
        const Played played = play(c.device, 2000);
        EXPECT_LT(wander(played, 0), 0.001) << c.name;
        EXPECT_LT(unevenness(played, 0, played.starts.size()), 1e-9) << c.name
                                                                     << ": no time "
                                                                        "skipped or repeated";
    }
}

TEST(DeviceTimeline, FollowsADeviceClockThatDriftsSmoothly) {
    for (const double drift : {0.001, -0.001}) {
        const auto heard = [drift](int i) { return 100.5 + i * block * (1 + drift); };
        const Played played = play({heard, [&](int i) { return heard(i) - queue; }}, 6000);
        // Within the tolerance and the drift over the three stretches it takes to be sure,
        // and the blocks the correction takes.
        const double bound = DeviceTimeline::toleranceSeconds +
                             3 * DeviceTimeline::stretchSeconds * std::abs(drift) + 0.0005;
        EXPECT_LT(wander(played, 0), bound) << drift;
        EXPECT_LT(unevenness(played, 0, played.starts.size()),
                  DeviceTimeline::correctionShare * block + 1e-9)
            << drift << ": corrected a little at a time";
    }
}

TEST(DeviceTimeline, ADeviceSlowToStartAddsLatencyAndSkipsNothing) {
    // The first block asked for at once, the next 1.4 s later when the device starts.
    const auto heard = [](int i) { return 101.4 + i * block; };
    const auto asked = [&](int i) { return i == 0 ? 100.0 : heard(i) - queue; };
    const Played played = play({heard, asked}, 500);
    EXPECT_EQ(played.starts.front(), 100.0) << "the first sample carries the first tone";
    EXPECT_LT(unevenness(played, 0, played.starts.size()), 1e-9);
    EXPECT_LT(wander(played, 0), 0.001);
}

TEST(DeviceTimeline, AfterAStallMovesOnOnlyWhenTheSoundingToneHasEnded) {
    constexpr int stallBlock = 300;
    constexpr double stall = 0.3;
    const auto heard = [](int i) { return steadyHeard(i) + (i >= stallBlock ? stall : 0); };
    const auto asked = [&](int i) { return heard(i) - queue; };
    const double toneEnd = 100.0 + (stallBlock + 20) * block + 0.004;  // sounding at the stall
    const Played played = play({heard, asked}, 800, toneEnd);

    // The tone goes on where it was: no time skipped before it ends.
    const auto jump =
        static_cast<std::size_t>(std::find_if(played.starts.begin(), played.starts.end(),
                                              [&](double start) { return start >= toneEnd; }) -
                                 played.starts.begin());
    EXPECT_LT(unevenness(played, 0, jump + 1), 1e-9);
    ASSERT_LT(jump + 1, played.starts.size());
    EXPECT_NEAR(played.starts[jump + 1] - played.starts[jump], block + stall, 0.001)
        << "then the stalled time is skipped at once";
    EXPECT_LT(wander(played, jump + 1), 0.001);
    EXPECT_NEAR(played.offsets[jump + 1], played.offsets[0], 0.001) << "back in step";
}

}  // namespace
