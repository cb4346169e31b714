#pragma once

#include <vector>

#include "devices/tone.h"

// Offline renderings of the tone synthesiser and the measures the tests take of them.

inline constexpr double tickSeconds = 1 / ticksPerSecond;

// A tone of `ticks` starting at `start` seconds.
Tone toneAt(int frequency, float ticks, double start);

// The synthesiser's output for a schedule, from `from` to `to` seconds, rendered in blocks
// of an odd size as a device would ask for them.
struct Rendering {
    int sampleRate;
    double from;
    std::vector<float> samples;

    int indexAt(double seconds) const;
    double secondsAt(double index) const;
};
Rendering render(int sampleRate, const std::vector<Tone>& tones, double from, double to);

// Positions of the rising zero crossings in [begin, end), interpolated between samples.
std::vector<double> risingCrossings(const std::vector<float>& samples, int begin, int end);

// The mean frequency between the first and the last rising crossing in [begin, end).
double measuredFrequency(const Rendering& rendering, int begin, int end);

// The amplitude of the component at `frequency` over `count` samples from `begin`.
double amplitudeAt(const Rendering& rendering, int begin, int count, double frequency);

double peak(const std::vector<float>& samples, int begin, int end);
