#include "textbook_line.h"

#include <cmath>
#include <cstdlib>

#include "platform/display.h"

void textbookLine(std::uint8_t* screen, float x1, float y1, float x2, float y2, int attribute) {
    int x = static_cast<int>(std::nearbyint(x1));
    int y = static_cast<int>(std::nearbyint(y1));
    const int endX = static_cast<int>(std::nearbyint(x2));
    const int endY = static_cast<int>(std::nearbyint(y2));
    const int dx = std::abs(endX - x);
    const int dy = -std::abs(endY - y);
    const int stepX = x < endX ? 1 : -1;
    const int stepY = y < endY ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight)
            screen[y * screenWidth + x] = static_cast<std::uint8_t>(attribute & 0x0F);
        if (x == endX && y == endY)
            break;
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
