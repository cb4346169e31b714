#pragma once

#include <optional>

// A figure's set run time on the wall clock, so that a screen saver's long session keeps
// changing; none by default.
void setFigureCycle(std::optional<double> seconds);

// Whether the figure has run its set time since the cycle was set or last ended; counts
// the next cycle from now when it has.
bool figureCycleEnded();
