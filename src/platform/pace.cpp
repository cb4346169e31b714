#include "platform/pace.h"

#include "platform/clock.h"

namespace {
double speed = 0;
double machine = 0;
bool started = false;

// Sleeping for less than this costs more in wake-ups than it keeps in step.
constexpr double minimumSleepSeconds = 0.001;
}  // namespace

void startPacing(double newSpeed) {
    speed = newSpeed;
    started = false;
}

void chargeMachineTime(double microseconds) {
    if (speed > 0)
        machine += microseconds * 1e-6 / speed;
}

void keepPace() {
    if (speed <= 0)
        return;
    const double wall = wallClock().now();
    if (!started || machine < wall) {
        machine = wall;
        started = true;
        return;
    }
    if (machine - wall >= minimumSleepSeconds)
        wallClock().sleepUntil(machine);
}

double machineTime() {
    return machine;
}
