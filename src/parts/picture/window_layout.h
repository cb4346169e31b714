#pragma once

#include <optional>
#include <string>

#include "devices/rectangle.h"

// The largest whole factor by which the screen fits an area, at least 1.
int wholeFactor(int width, int height);

// The factor a window opens at on a desktop of this size: the scale asked for, else the
// largest that fits. A scale larger than the desktop would make a window no one can see
// whole, and one that takes gigabytes: the largest factor that fits is used instead, and
// the notice, for standard error, says so.
struct WindowFactor {
    int factor;
    std::string notice;  // empty when the scale asked for is used
};
WindowFactor windowFactor(std::optional<int> scale, int desktopWidth, int desktopHeight);

// The screen scaled by the largest whole factor that fits, centred; in an output smaller
// than the screen, the largest 4:3 area that fits, centred.
Rectangle screenArea(int outputWidth, int outputHeight);
