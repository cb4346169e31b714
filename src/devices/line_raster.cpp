#include "devices/line_raster.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "devices/screen_size.h"

namespace {

// How a line steps: along the longer axis by `major` each pixel, along the shorter one by
// `minor` at the steps where the other coordinate moves on.
struct Steps {
    int major, minor;
    int longer, shorter;
};

// A point stepping pixel by pixel with an error term. At step k along the longer axis the
// other coordinate has moved floor((4k * shorter + 3 * longer) / (4 * longer)); the error
// is that division's remainder less 4 * longer. It grows by 4 * shorter a step; when it
// reaches 0 the other coordinate moves on and it drops by 4 * longer.
struct Walker {
    std::uint8_t* p;
    int error;
};

Walker walkerAt(std::uint8_t* start, const Steps& s, int k) {
    const int numerator = 4 * k * s.shorter + 3 * s.longer;
    const int side = numerator / (4 * s.longer);
    return {start + std::ptrdiff_t{k} * s.major + std::ptrdiff_t{side} * s.minor,
            numerator - (side + 1) * 4 * s.longer};
}

// Branch-free: a carry is as likely as not, so a branch on it would often be mispredicted.
inline void step(Walker& w, const Steps& s, std::uint8_t attribute) {
    *w.p = attribute;
    w.error += 4 * s.shorter;
    const int carryMask = ~(w.error >> 31);  // all ones when the error reached 0
    w.error -= carryMask & (4 * s.longer);
    w.p += s.major + (carryMask & s.minor);
}

// Below this many pixels a table is quicker than setting up four walkers.
constexpr int shortestSplitLine = 16;

// For short lines, how far the other coordinate has moved at each step, by longer and
// shorter: floor(k * shorter / longer + 3/4), worked out once. Each pixel then stands on
// its own, with no error term to wait for.
using SideTable =
    std::array<std::array<std::array<std::uint8_t, shortestSplitLine>, shortestSplitLine>,
               shortestSplitLine>;
constexpr SideTable shortLineSides = [] {
    SideTable table{};
    for (int longer = 1; longer < shortestSplitLine; ++longer) {
        for (int shorter = 0; shorter <= longer; ++shorter) {
            for (int k = 0; k <= longer; ++k) {
                table[longer][shorter][k] =
                    static_cast<std::uint8_t>((4 * k * shorter + 3 * longer) / (4 * longer));
            }
        }
    }
    return table;
}();

// One pixel per step. A long line is walked as four quarters at once: each quarter's
// error term depends only on its own, so the four steps overlap in the processor.
void walkLine(std::uint8_t* start, const Steps& s, std::uint8_t attribute) {
    const int count = s.longer + 1;
    if (count < shortestSplitLine) {
        const auto& sides = shortLineSides[s.longer][s.shorter];
        for (int k = 0; k < count; ++k)
            start[k * s.major + sides[k] * s.minor] = attribute;
        return;
    }
    const int quarter = count / 4;
    Walker w0{start, -s.longer};
    Walker w1 = walkerAt(start, s, quarter);
    Walker w2 = walkerAt(start, s, 2 * quarter);
    Walker w3 = walkerAt(start, s, 3 * quarter);
    for (int k = 0; k < quarter; ++k) {
        step(w0, s, attribute);
        step(w1, s, attribute);
        step(w2, s, attribute);
        step(w3, s, attribute);
    }
    for (int k = 4 * quarter; k < count; ++k)
        step(w3, s, attribute);
}

// Sets a run of width to 2 * width pixels with two stores that may overlap.
template <int width>
struct PairedStores {
    static void fill(std::uint8_t* p, int n, std::uint64_t pattern) {
        if constexpr (width == 16) {
            PairedStores<8>::fill(p, 16, pattern);
            PairedStores<8>::fill(p + n - 16, 16, pattern);
        } else {
            std::memcpy(p, &pattern, width);
            std::memcpy(p + n - width, &pattern, width);
        }
    }
};

struct LongRuns {
    static void fill(std::uint8_t* p, int n, std::uint64_t pattern) {
        std::memset(p, static_cast<int>(pattern & 0xFF), n);
    }
};

// A run of any length, for the first and last rows, which may be shorter than the others.
void fillAny(std::uint8_t* p, int n, std::uint64_t pattern) {
    if (n >= 16) {
        LongRuns::fill(p, n, pattern);
    } else {
        for (int k = 0; k < n; ++k)
            p[k] = static_cast<std::uint8_t>(pattern);
    }
}

// A line longer across than down as one run of pixels per row. Row j starts at step
// ceil((4j - 3) * longer / (4 * shorter)); from row to row that start moves on by
// longer / shorter, kept as a whole part and a remainder so no division is left in the
// loop. Every run is wholeStep or wholeStep + 1 long, so Fill can be chosen for both.
template <typename Fill>
void fillRows(std::uint8_t* p, int rowStep, int longer, int shorter, std::uint64_t pattern) {
    const int divisor = 4 * shorter;
    const int wholeStep = longer / shorter;
    const int remainderStep = 4 * (longer % shorter);
    int start = (longer + divisor - 1) / divisor;  // row 1's first step
    int shortfall = divisor * start - longer;      // divisor * start - numerator, below divisor
    fillAny(p, start, pattern);
    p += start + rowStep;
    for (int j = 1; j < shorter; ++j) {
        shortfall -= remainderStep;
        const bool carry = shortfall < 0;
        shortfall += carry ? divisor : 0;
        const int run = wholeStep + (carry ? 1 : 0);
        Fill::fill(p, run, pattern);
        p += run + rowStep;
        start += run;
    }
    fillAny(p, longer + 1 - start, pattern);
}

// Rows of at least this many pixels are set as runs; shorter ones pixel by pixel.
constexpr int shortestRun = 4;

}  // namespace

int setPixels(std::uint8_t* screen, PixelPoint a, PixelPoint b, std::uint8_t attribute) {
    // Masks of all ones select the swap and the axis: on random lines each choice is as
    // likely as not, and a mispredicted branch costs a short line as much as its pixels.
    const std::int64_t swap = -static_cast<std::int64_t>(b.x < a.x);
    const std::int64_t swapX = (a.x ^ b.x) & swap;
    const std::int64_t swapY = (a.y ^ b.y) & swap;
    const int firstX = static_cast<int>(a.x ^ swapX);
    const int firstY = static_cast<int>(a.y ^ swapY);
    const int dx = static_cast<int>(b.x ^ swapX) - firstX;
    const int dy = static_cast<int>(b.y ^ swapY) - firstY;
    const int down = std::abs(dy);
    const int rowStep = dy < 0 ? -screenWidth : screenWidth;
    const bool alongY = down >= dx;
    const int along = -static_cast<int>(alongY);
    const Steps steps{1 + ((rowStep - 1) & along), rowStep + ((1 - rowStep) & along),
                      dx + ((down - dx) & along), down + ((dx - down) & along)};
    std::uint8_t* start = screen + std::ptrdiff_t{firstY} * screenWidth + firstX;
    const std::uint64_t pattern = attribute * 0x0101010101010101ULL;
    if (alongY || dx < shortestSplitLine || (down != 0 && dx < shortestRun * down)) {
        walkLine(start, steps, attribute);
    } else if (down == 0) {
        std::memset(start, attribute, dx + 1);
    } else if (dx < 8 * down) {
        fillRows<PairedStores<4>>(start, rowStep, dx, down, pattern);
    } else if (dx < 16 * down) {
        fillRows<PairedStores<8>>(start, rowStep, dx, down, pattern);
    } else if (dx < 32 * down) {
        fillRows<PairedStores<16>>(start, rowStep, dx, down, pattern);
    } else {
        fillRows<LongRuns>(start, rowStep, dx, down, pattern);
    }
    return steps.longer + 1;
}
