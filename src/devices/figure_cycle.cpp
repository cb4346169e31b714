/*
 * Times a figure on the wall clock; a query that finds the time up restarts the cycle from that
 * moment, so lateness is not carried over.
 */
#include "devices/figure_cycle.h"

#include "devices/clock.h"

namespace {
std::optional<double> cycleSeconds;
double cycleStart = 0;
}  // namespace

void setFigureCycle(std::optional<double> seconds) {
    cycleSeconds = seconds;
    cycleStart = wallClock().now();
}

bool figureCycleEnded() {
    if (!cycleSeconds)
        return false;
    const double now = wallClock().now();
    if (now - cycleStart < *cycleSeconds)
        return false;
    cycleStart = now;
    return true;
}
