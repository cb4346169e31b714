/*
 * Two blocking sleeps: one turns a wall-clock deadline into a remaining duration, the other makes
 * a single nanosleep call.
 */
#include "os/process/sleep.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "devices/clock.h"

void sleepOnWallClock(double deadline) {
    const double seconds = deadline - wallClock().now();
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void sleepFor(double seconds) {
    if (seconds <= 0)
        return;
    const auto whole = static_cast<std::time_t>(seconds);
    // 2.25 becomes 2 s and 250,000,000 ns.
    const timespec span{whole, static_cast<long>((seconds - static_cast<double>(whole)) * 1e9)};
    nanosleep(&span, nullptr);
}
