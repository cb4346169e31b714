#pragma once

#include <map>
#include <string>

// stores/rate: the machine's store rate, single bytes stored into the first-level cache.
// lines/SET/WAY: drawLine ("drawLine"), today's drawLine that divides at every pixel
// ("today") and the textbook line ("textbook"), on each set of lines.
// frame_N/WAY: the program's own frame of an N-line figure ("program"), and the drawLine
// calls of recorded frames replayed through each way of drawing.
void registerDrawBenchmarks();

// The stores one round of lines/SET or frame_N needs at the least, one for each row a line
// fills and each pixel where it is steep, and for lines/SET its pixels and drawLine calls.
// At the store rate, those stores alone are the limit of any way of drawing the lines.
struct StoreNeeds {
    double pixels = 0, calls = 0, stores = 0;
};
// By "lines/SET" and "frame_N", once registerDrawBenchmarks has run.
const std::map<std::string, StoreNeeds>& storeNeeds();

// The figure of the given number of lines from seed 1, on a fresh graphics screen, unpaced;
// its frames are the program's own runFrame.
void startSeededFigure(int lineCount);
