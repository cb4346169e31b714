#pragma once

#include "devices/rectangle.h"

// The largest whole factor by which the screen fits an area, at least 1.
int wholeFactor(int width, int height);

// The screen scaled by the largest whole factor that fits, centred; in an output smaller
// than the screen, the largest 4:3 area that fits, centred.
Rectangle screenArea(int outputWidth, int outputHeight);
