#pragma once

// The program's entry: switches, graphics screen, palette, figure, then the frame loop.
[[noreturn]] void startProgram();

// Switches, graphics screen, palette and figure: a fresh figure on a black screen.
void startFigure();

// One frame: every vertex steps, erasing and drawing its line, then the end-of-frame poll.
void runFrame();

// The endless frame loop; leaves only through the exit path.
[[noreturn]] void runFrames();

// The end-of-frame keyboard poll, freeze and delay; ends the animation on a key.
void pollKeys();
