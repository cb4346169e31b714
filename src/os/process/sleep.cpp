#include "os/process/sleep.h"

#include <chrono>
#include <thread>

#include "devices/clock.h"

void sleepOnWallClock(double deadline) {
    const double seconds = deadline - wallClock().now();
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
