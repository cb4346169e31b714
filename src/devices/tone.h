#pragma once

// The tone generator counts lengths in ticks of 1/18.2 s.
inline constexpr double ticksPerSecond = 18.2;

// A tone as the tone generator schedules it: its pitch and length, and when it sounds.
struct Tone {
    int frequency;
    float ticks;
    double start;  // wall-clock seconds
    double end;
};
