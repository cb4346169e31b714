#pragma once

// lines/SET/WAY: drawLine ("drawLine"), today's drawLine that divides at every pixel
// ("today") and the textbook line ("textbook") on each set of lines.
// frame_N/WAY: the program's own frame of an N-line figure ("program"), and the drawLine
// calls of recorded frames replayed through each way of drawing.
void registerDrawBenchmarks();
