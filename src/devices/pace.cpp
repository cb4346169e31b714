#include "devices/pace.h"

#include "devices/clock.h"
#include "devices/host.h"

namespace {
double speed = 0;
double machine = 0;
double emulated = 0;
bool started = false;

// Sleeping for less than this costs more in wake-ups than it keeps in step; by default a
// quarter of a 60 Hz display's refresh, too short to see.
double shortestSleepSeconds = defaultShortestPaceSleep;
// Falling behind by up to this much (a slow presentation) is made up by not sleeping; a
// longer stall (a freeze, a wait for a key) is let go rather than raced after.
constexpr double longestCatchUpSeconds = 0.02;
}  // namespace

void startPacing(double newSpeed) {
    speed = newSpeed;
    started = false;
    emulated = 0;
}

void chargeMachineTime(double microseconds) {
    emulated += microseconds * 1e-6;
    if (speed > 0)
        machine += microseconds * 1e-6 / speed;
}

void chargeMachineTime(double firstMicroseconds, double thenMicroseconds) {
    emulated += firstMicroseconds * 1e-6;
    emulated += thenMicroseconds * 1e-6;
    if (speed > 0) {
        machine += firstMicroseconds * 1e-6 / speed;
        machine += thenMicroseconds * 1e-6 / speed;
    }
}

void keepPace() {
    if (speed <= 0)
        return;
    const double wall = wallClock().now();
    if (!started || wall - machine > longestCatchUpSeconds) {
        machine = wall;
        started = true;
        return;
    }
    if (machine - wall >= shortestSleepSeconds)
        activeHost().sleepUntil(machine);
}

void setShortestPaceSleep(double seconds) {
    shortestSleepSeconds = seconds;
}

double machineTime() {
    return machine;
}

double emulatedSeconds() {
    return emulated;
}
