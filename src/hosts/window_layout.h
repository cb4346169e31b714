#pragma once

// Where the 640 x 480 screen goes in the window's drawable area.
struct Area {
    int x, y, width, height;
    bool operator==(const Area&) const = default;
};

// The largest whole factor by which the screen fits an area, at least 1.
int wholeFactor(int width, int height);

// The screen scaled by the largest whole factor that fits, centred; in an output smaller
// than the screen, the largest 4:3 area that fits, centred.
Area screenArea(int outputWidth, int outputHeight);
