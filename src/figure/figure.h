#pragma once

#include <cstdint>
#include <vector>

// The closed chain of vertices: five parallel arrays indexed 1 to lineCount (element 0 is
// unused). Line i runs from vertex i to its successor.
struct Figure {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::int16_t> attr;
    std::vector<float> dx;
    std::vector<float> dy;
};

Figure& figure();

void allocateFigure(std::int16_t lineCount);
void initFigure();
void stepVertex(std::int16_t i);
float randomSpeed();
void resampleSpeed(float& v);
void drawFigureLine(std::int16_t i, std::int16_t colour);
