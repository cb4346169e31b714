#include <gtest/gtest.h>

#include <functional>

#include "devices/display.h"
#include "devices/keyboard.h"
#include "devices/machine.h"
#include "devices/pace.h"
#include "devices/sound_tone.h"
#include "support/test_host.h"

namespace {

// 100 pixels: 20 us + 100 * 2 us of machine time at speed 1.
void drawLines(int count) {
    for (int i = 0; i < count; ++i)
        drawLine(0, 0, 99, 0, 7);
}

// Microseconds of machine time that the call costs.
double machineCost(const std::function<void()>& call) {
    const double before = machineTime();
    call();
    return (machineTime() - before) * 1e6;
}

// Seconds that a keyboard poll sleeps.
double sleptByPoll() {
    const double before = fake_clock::now();
    pollKey();
    return fake_clock::now() - before;
}

TEST(Pace, EachServiceCostsItsMachineTime) {
    const struct {
        const char* service;
        std::function<void()> call;
        double microseconds;
    } cases[] = {
        {"drawLine, 100 pixels", [] { drawLines(1); }, 220},
        {"drawLine, 1 pixel", [] { drawLine(5, 5, 5, 5, 7); }, 22},
        {"drawLine, off the screen", [] { drawLine(-9, -9, -5, -1, 7); }, 20},
        {"pollKey", [] { pollKey(); }, 12},
        {"setPaletteEntry", [] { setPaletteEntry(3, paletteColor(1, 2, 3)); }, 5},
        {"setPaletteFromTable", [] { setPaletteFromTable(standardPalette()); }, 20},
        {"soundTone", [] { soundTone(440, 1); }, 20},
    };
    for (const auto& c : cases) {
        resetDevices();
        setGraphicsMode();
        startPacing(1);
        pollKey();  // pacing starts in step with the wall clock
        EXPECT_NEAR(machineCost(c.call), c.microseconds, 1e-6) << c.service;
    }
}

// The emulated clock counts every service at the original speed, paced or not.
TEST(Pace, SpeedDividesMachineTimeAndMaxTurnsPacingOff) {
    const struct {
        double speed;
        double lineMicroseconds;
        double sleepSeconds;  // after 100 lines and a poll
    } cases[] = {
        {1, 220, 0.022012}, {2, 110, 0.011006}, {0.5, 440, 0.044024}, {0.01, 22000, 2.2012},
        {100, 2.2, 0},  // 0.22 ms ahead: too little to sleep for
        {0, 0, 0},      // max
    };
    for (const auto& c : cases) {
        resetDevices();
        setGraphicsMode();
        startPacing(c.speed);
        pollKey();
        EXPECT_NEAR(machineCost([] { drawLines(1); }), c.lineMicroseconds, 1e-6) << c.speed;
        drawLines(99);
        EXPECT_NEAR(sleptByPoll(), c.sleepSeconds, 1e-9) << c.speed;
        EXPECT_NEAR(emulatedSeconds(), 12e-6 + 100 * 220e-6 + 12e-6, 1e-12) << c.speed;
    }
}

// Machine time 4 ms or more ahead is slept off; a short lag is made up by not sleeping; a
// stall is let go, so the frames after it keep their pace instead of racing.
TEST(Pace, SleepsWhileAheadMakesUpALagAndNeverRacesAfterAStall) {
    const struct {
        const char* name;
        double lagSeconds;
        int lines;
        double sleepSeconds;
    } cases[] = {
        {"in step, ahead by less than 4 ms", 0, 18, 0},   // 18 * 220 + 24 us ahead
        {"in step, ahead by 4 ms", 0, 19, 0.004204},      // 19 * 220 + 24 us
        {"10 ms behind, made up", 0.010, 70, 0.005424},   // 70 * 220 + 24 - 10000
        {"20 ms behind, made up", 0.020, 70, 0.0},        // 15424 - 20000 < 0
        {"a second's stall, let go", 1.0, 19, 0.004192},  // 19 * 220 + 12 us
        {"a 21 ms stall, let go", 0.021, 19, 0.004192},
    };
    for (const auto& c : cases) {
        resetDevices();
        setGraphicsMode();
        startPacing(1);
        pollKey();
        fake_clock::advance(c.lagSeconds);
        pollKey();
        drawLines(c.lines);
        EXPECT_NEAR(sleptByPoll(), c.sleepSeconds, 1e-9) << c.name;
    }
}

// A window's refresh as the shortest sleep: less ahead than that is drawn on, not slept off.
TEST(Pace, AHostSetsTheShortestSleep) {
    const struct {
        const char* name;
        int lines;
        double sleepSeconds;
    } cases[] = {
        {"ahead by 4 ms", 19, 0},                 // 19 * 220 + 12 us
        {"ahead by less than a refresh", 75, 0},  // 75 * 220 + 12 us
        {"ahead by a refresh", 76, 0.016732},     // 76 * 220 + 12 us
    };
    for (const auto& c : cases) {
        resetDevices();
        setGraphicsMode();
        startPacing(1);
        setShortestPaceSleep(1.0 / 60);
        pollKey();
        drawLines(c.lines);
        EXPECT_NEAR(sleptByPoll(), c.sleepSeconds, 1e-9) << c.name;
    }
    resetMachine();
    startPacing(1);
    pollKey();
    drawLines(19);
    EXPECT_NEAR(sleptByPoll(), 0.004192, 1e-9) << "the default again after a reset";
}

}  // namespace
