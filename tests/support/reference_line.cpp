#include "support/reference_line.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

struct Point {
    std::int64_t x, y;
};

bool onScreen(Point p) {
    return p.x >= 0 && p.x < screenWidth && p.y >= 0 && p.y < screenHeight;
}

enum Edge { left, right, top, bottom, none };

Edge firstEdgeBeyond(Point p) {
    if (p.x < 0)
        return left;
    if (p.x > screenWidth - 1)
        return right;
    if (p.y < 0)
        return top;
    if (p.y > screenHeight - 1)
        return bottom;
    return none;
}

bool bothBeyondOneEdge(Point a, Point b) {
    return (a.x < 0 && b.x < 0) || (a.x >= screenWidth && b.x >= screenWidth) ||
           (a.y < 0 && b.y < 0) || (a.y >= screenHeight && b.y >= screenHeight);
}

// n / d rounded half away from zero, exactly.
std::int64_t divideRoundingAway(__int128 n, __int128 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const __int128 magnitude = ((n < 0 ? -n : n) * 2 + d) / (2 * d);
    return static_cast<std::int64_t>(n < 0 ? -magnitude : magnitude);
}

void moveOntoEdge(Point& p, Point q, Edge edge) {
    if (edge == left || edge == right) {
        const std::int64_t edgeX = edge == left ? 0 : screenWidth - 1;
        p.y += divideRoundingAway(static_cast<__int128>(q.y - p.y) * (edgeX - p.x), q.x - p.x);
        p.x = edgeX;
    } else {
        const std::int64_t edgeY = edge == top ? 0 : screenHeight - 1;
        p.x += divideRoundingAway(static_cast<__int128>(q.x - p.x) * (edgeY - p.y), q.y - p.y);
        p.y = edgeY;
    }
}

bool clip(Point& a, Point& b) {
    while (!onScreen(a) || !onScreen(b)) {
        if (bothBeyondOneEdge(a, b))
            return false;
        if (!onScreen(a)) {
            moveOntoEdge(a, b, firstEdgeBeyond(a));
        } else {
            moveOntoEdge(b, a, firstEdgeBeyond(b));
        }
    }
    return true;
}

bool roundToPixel(float v, std::int64_t& out) {
    if (!(std::fabs(v) < 1e15F))
        return false;
    out = static_cast<std::int64_t>(std::nearbyint(v));
    return true;
}

int setPixels(Screen& screen, Point a, Point b, std::uint8_t attribute) {
    if (b.x < a.x)
        std::swap(a, b);
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    const bool alongY = std::llabs(dy) >= dx;
    const std::int64_t longer = alongY ? std::llabs(dy) : dx;
    const std::int64_t shorter = alongY ? dx : std::llabs(dy);
    const int stepY = dy < 0 ? -1 : 1;
    for (std::int64_t k = 0; k <= longer; ++k) {
        // floor(k * shorter / longer + 3/4)
        const std::int64_t side = longer == 0 ? 0 : (4 * k * shorter + 3 * longer) / (4 * longer);
        const std::int64_t x = alongY ? a.x + side : a.x + k;
        const std::int64_t y = alongY ? a.y + stepY * k : a.y + stepY * side;
        screen[y * screenWidth + x] = attribute;
    }
    return static_cast<int>(longer + 1);
}

}  // namespace

int referenceDrawLine(Screen& screen, float x1, float y1, float x2, float y2, int attribute) {
    Point a{};
    Point b{};
    if (!roundToPixel(x1, a.x) || !roundToPixel(y1, a.y) || !roundToPixel(x2, b.x) ||
        !roundToPixel(y2, b.y) || !clip(a, b)) {
        return 0;
    }
    return setPixels(screen, a, b, static_cast<std::uint8_t>(attribute & 0x0F));
}
