#pragma once

#include <string>
#include <vector>

struct BenchLine {
    float x1, y1, x2, y2;
};

// A fixed set of lines of one kind, made from a fixed seed, with the number of pixels the
// exact drawing sets for them.
struct LineSet {
    std::string name;
    std::vector<BenchLine> lines;
    long long pixels = 0;
};

// Random full-screen lines, lines longer across than down, short lines (1 to 8 pixels),
// lines clipped at each edge, and lines rejected outright.
const std::vector<LineSet>& lineSets();
