#pragma once

// lines/SET/WAY: drawLine ("drawLine"), today's drawLine that divides at every pixel
// ("today"), the textbook line ("textbook") and the store limit, the same pixels stored
// from a list worked out beforehand ("stores"), on each set of lines.
// frame_N/WAY: the program's own frame of an N-line figure ("program"), and the drawLine
// calls of recorded frames replayed through each way of drawing and the store limit.
void registerDrawBenchmarks();

// The figure of the given number of lines from seed 1, on a fresh graphics screen, unpaced;
// its frames are the program's own runFrame.
void startSeededFigure(int lineCount);
