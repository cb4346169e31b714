#pragma once

#include <cstdint>
#include <vector>

// The tone generator: one sounding tone and up to 38 waiting, played back to back on the
// wall clock in ticks of 1/18.2 s.
inline constexpr double ticksPerSecond = 18.2;
inline constexpr int maxWaitingTones = 38;

void resetSound();
void setBackgroundSound();
void soundTone(int frequency, float ticks);
void ringBell();
// Cuts off the sounding tone and those waiting.
void stopSound();

struct Tone {
    int frequency;
    float ticks;
    double start;  // wall-clock seconds
    double end;
};

// The sounding tone first, then those waiting, as of the clock's now. Only reads.
std::vector<Tone> queuedTones();
