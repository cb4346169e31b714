/*
 * Computes a line's pixels one by one from a closed formula. Both public functions share one
 * template that rounds, clips and orders the endpoints, then hands over each offset: one callable
 * colours that pixel, the other records it.
 */
#include "support/reference_line.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "devices/line_clip.h"

namespace {

bool roundToPixel(float v, std::int64_t& out) {
    // The negated less-than also refuses NaN, for which every comparison is false.
    if (!(std::fabs(v) < 1e15F))
        return false;
    out = static_cast<std::int64_t>(std::nearbyint(v));
    return true;
}

// The line's pixels rounded and clipped, each handed to `set` as its offset on the screen;
// returns how many.
template <typename Set>
int visitPixels(float x1, float y1, float x2, float y2, Set set) {
    PixelPoint a{};
    PixelPoint b{};
    if (!roundToPixel(x1, a.x) || !roundToPixel(y1, a.y) || !roundToPixel(x2, b.x) ||
        !roundToPixel(y2, b.y) || !clipLine(a, b)) {
        return 0;
    }
    // Left to right keeps dx non-negative, so only y needs a sign.
    if (b.x < a.x)
        std::swap(a, b);
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    const bool alongY = std::llabs(dy) >= dx;
    const std::int64_t longer = alongY ? std::llabs(dy) : dx;
    const std::int64_t shorter = alongY ? dx : std::llabs(dy);
    const int stepY = dy < 0 ? -1 : 1;
    // With longer 4 and shorter 1, side runs 0, 1, 1, 1, 1: at k = 1, (4 + 12) / 16 is already 1.
    // A single point has longer 0 and still gets one pass.
    for (std::int64_t k = 0; k <= longer; ++k) {
        // floor(k * shorter / longer + 3/4)
        const std::int64_t side = longer == 0 ? 0 : (4 * k * shorter + 3 * longer) / (4 * longer);
        const std::int64_t x = alongY ? a.x + side : a.x + k;
        const std::int64_t y = alongY ? a.y + stepY * k : a.y + stepY * side;
        set(static_cast<std::size_t>(y * screenWidth + x));
    }
    return static_cast<int>(longer + 1);
}

}  // namespace

int referenceDrawLine(Screen& screen, float x1, float y1, float x2, float y2, int attribute) {
    const auto value = static_cast<std::uint8_t>(attribute & 0x0F);
    return visitPixels(x1, y1, x2, y2, [&](std::size_t at) { screen[at] = value; });
}

void referenceLineOffsets(float x1, float y1, float x2, float y2,
                          std::vector<std::uint32_t>& offsets) {
    visitPixels(x1, y1, x2, y2,
                [&](std::size_t at) { offsets.push_back(static_cast<std::uint32_t>(at)); });
}
