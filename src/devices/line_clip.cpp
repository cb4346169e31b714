#include "devices/line_clip.h"

#include "devices/screen_size.h"

namespace {

bool onScreen(PixelPoint p) {
    return p.x >= 0 && p.x < screenWidth && p.y >= 0 && p.y < screenHeight;
}

// The first edge an endpoint lies beyond, in the order left, right, top, bottom.
enum Edge { left, right, top, bottom, none };

Edge firstEdgeBeyond(PixelPoint p) {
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

bool bothBeyondOneEdge(PixelPoint a, PixelPoint b) {
    return (a.x < 0 && b.x < 0) || (a.x >= screenWidth && b.x >= screenWidth) ||
           (a.y < 0 && b.y < 0) || (a.y >= screenHeight && b.y >= screenHeight);
}

// Products of two coordinates far beyond the screen need more than 64 bits.
__extension__ using Wide = __int128;

// n / d rounded half away from zero, exactly.
std::int64_t divideRoundingAway(Wide n, Wide d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const Wide magnitude = ((n < 0 ? -n : n) * 2 + d) / (2 * d);
    return static_cast<std::int64_t>(n < 0 ? -magnitude : magnitude);
}

// Moves p onto the edge it lies beyond; its other coordinate follows the line to q.
void moveOntoEdge(PixelPoint& p, PixelPoint q, Edge edge) {
    if (edge == left || edge == right) {
        const std::int64_t edgeX = edge == left ? 0 : screenWidth - 1;
        p.y += divideRoundingAway(static_cast<Wide>(q.y - p.y) * (edgeX - p.x), q.x - p.x);
        p.x = edgeX;
    } else {
        const std::int64_t edgeY = edge == top ? 0 : screenHeight - 1;
        p.x += divideRoundingAway(static_cast<Wide>(q.x - p.x) * (edgeY - p.y), q.y - p.y);
        p.y = edgeY;
    }
}

}  // namespace

bool clipLine(PixelPoint& a, PixelPoint& b) {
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
