#pragma once

// The program's entry: switches, graphics screen, palette, figure, then the frame loop.
[[noreturn]] void startProgram();

// The endless frame loop; leaves only through the exit path.
[[noreturn]] void runFrames();

// The end-of-frame keyboard poll, freeze and delay; ends the animation on a key.
void pollKeys();
