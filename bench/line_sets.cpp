/*
 * Builds the fixed sets of random lines that the drawing benchmarks replay, each with its pixel
 * count. One generator function per kind makes a line at a time, and makeSet collects them and
 * draws each with the reference line to count its pixels. The sets are built at the first call of
 * lineSets and kept until the program ends, so references to them stay valid.
 */
#include "line_sets.h"

#include <cmath>
#include <functional>
#include <random>

#include "support/reference_line.h"

namespace {

constexpr int linesPerSet = 4096;

using Generator = std::mt19937;

float uniform(Generator& g, float from, float to) {
    return std::uniform_real_distribution<float>(from, to)(g);
}
float anyX(Generator& g) {
    return uniform(g, 0, 639);
}
float anyY(Generator& g) {
    return uniform(g, 0, 479);
}

BenchLine fullScreen(Generator& g) {
    // Braces evaluate their items from left to right, which fixes the order of the random draws
    // and so the lines themselves.
    return {anyX(g), anyY(g), anyX(g), anyY(g)};
}

BenchLine across(Generator& g) {
    // Draws again until the rounded width exceeds the rounded height. A line from (10, 5) to
    // (20.4, 15.3) spans 10 by 10 and is dropped, as equal spans do not count.
    for (;;) {
        const BenchLine l = fullScreen(g);
        if (std::abs(std::nearbyint(l.x2) - std::nearbyint(l.x1)) >
            std::abs(std::nearbyint(l.y2) - std::nearbyint(l.y1))) {
            return l;
        }
    }
}

BenchLine shortLine(Generator& g) {
    // Starting at least 8 inside the edges keeps the other end on the screen: 8 - 7.4 = 0.6 and
    // 631 + 7.4 = 638.4.
    const float x = uniform(g, 8, 631);
    const float y = uniform(g, 8, 471);
    return {x, y, x + uniform(g, -7.4F, 7.4F), y + uniform(g, -7.4F, 7.4F)};
}

// One end on the screen, the other up to a screen's width beyond the given edge.
BenchLine clippedAt(Generator& g, int edge) {
    // Edges are 0 left, 1 right, 2 top and 3 bottom. Only one coordinate of the second end moves;
    // the rest stay within the screen.
    BenchLine l = fullScreen(g);
    if (edge == 0)
        l.x2 = uniform(g, -640, -1);
    if (edge == 1)
        l.x2 = uniform(g, 640, 1280);
    if (edge == 2)
        l.y2 = uniform(g, -480, -1);
    if (edge == 3)
        l.y2 = uniform(g, 480, 960);
    return l;
}

// Both ends beyond one edge, up to a screen's width away from it.
BenchLine rejected(Generator& g) {
    BenchLine l = fullScreen(g);
    switch (std::uniform_int_distribution<int>(0, 3)(g)) {
        case 0:
            l.x1 = uniform(g, -640, -1);
            l.x2 = uniform(g, -640, -1);
            break;
        case 1:
            l.x1 = uniform(g, 640, 1280);
            l.x2 = uniform(g, 640, 1280);
            break;
        case 2:
            l.y1 = uniform(g, -480, -1);
            l.y2 = uniform(g, -480, -1);
            break;
        default:
            l.y1 = uniform(g, 480, 960);
            l.y2 = uniform(g, 480, 960);
    }
    return l;
}

LineSet makeSet(std::string name, const std::function<BenchLine(Generator&)>& make) {
    LineSet set{std::move(name), {}, 0};
    // Each set starts again from the same seed, so adding or reordering sets leaves the others
    // unchanged.
    Generator generator(1);
    // Only the returned pixel count matters; the sets draw over each other here.
    static Screen screen;
    for (int i = 0; i < linesPerSet; ++i) {
        const BenchLine l = make(generator);
        set.lines.push_back(l);
        set.pixels += referenceDrawLine(screen, l.x1, l.y1, l.x2, l.y2, 7);
    }
    return set;
}

}  // namespace

const std::vector<LineSet>& lineSets() {
    static const std::vector<LineSet> sets = {
        makeSet("full_screen", fullScreen),
        makeSet("across", across),
        makeSet("short", shortLine),
        makeSet("clipped_left", [](Generator& g) { return clippedAt(g, 0); }),
        makeSet("clipped_right", [](Generator& g) { return clippedAt(g, 1); }),
        makeSet("clipped_top", [](Generator& g) { return clippedAt(g, 2); }),
        makeSet("clipped_bottom", [](Generator& g) { return clippedAt(g, 3); }),
        makeSet("rejected", rejected),
    };
    return sets;
}
