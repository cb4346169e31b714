/*
 * Plots a line, both ends included, into a buffer of one byte a pixel, with an integer error term
 * that serves all slopes and directions.
 */
#include "textbook_line.h"

#include <cmath>
#include <cstdlib>

#include "devices/display.h"
#include "devices/line_clip.h"

void textbookLine(std::uint8_t* screen, float x1, float y1, float x2, float y2, int attribute) {
    PixelPoint a{static_cast<std::int64_t>(std::nearbyint(x1)),
                 static_cast<std::int64_t>(std::nearbyint(y1))};
    PixelPoint b{static_cast<std::int64_t>(std::nearbyint(x2)),
                 static_cast<std::int64_t>(std::nearbyint(y2))};
    if (!clipLine(a, b))
        return;
    int x = static_cast<int>(a.x);
    int y = static_cast<int>(a.y);
    const int endX = static_cast<int>(b.x);
    const int endY = static_cast<int>(b.y);
    const int dx = std::abs(endX - x);
    const int dy = -std::abs(endY - y);
    const int stepX = x < endX ? 1 : -1;
    const int stepY = y < endY ? 1 : -1;
    // From (0,0) to (3,1) the error starts at 3 - 1 = 2, and the pixels are (0,0), (1,0), (2,1)
    // and (3,1).
    int error = dx + dy;
    for (;;) {
        screen[y * screenWidth + x] = static_cast<std::uint8_t>(attribute & 0x0F);
        if (x == endX && y == endY)
            break;
        // Doubled before either step, so both tests see the same error.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}
