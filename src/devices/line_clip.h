#pragma once

#include <cstdint>

// A line's endpoint in whole pixels, far beyond the screen as well as on it.
struct PixelPoint {
    std::int64_t x, y;
};

// Clips both endpoints onto the screen; false when no part of the line is on it. Until
// both are on screen, the first endpoint if it is off screen, else the second, moves onto
// the first edge it lies beyond (left, right, top, bottom), its other coordinate following
// the line rounded half away from zero, exactly in integers.
bool clipLine(PixelPoint& a, PixelPoint& b);
