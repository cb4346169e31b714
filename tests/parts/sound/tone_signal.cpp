/*
 * Renders a schedule of tones offline and measures the samples: crossings, mean frequency,
 * amplitude at one frequency and peak. A Rendering keeps its start time and rate, which convert
 * between seconds and sample indices.
 */
#include "parts/sound/tone_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "parts/sound/tone_synth.h"

Tone toneAt(int frequency, float ticks, double start) {
    return {frequency, ticks, start, start + ticks * tickSeconds};
}

int Rendering::indexAt(double seconds) const {
    // Rounds to the nearest sample, as 0.0001 s at 48000 Hz is 4.8 and gives 5; a time before
    // `from` gives a negative index.
    return static_cast<int>(std::lround((seconds - from) * sampleRate));
}

double Rendering::secondsAt(double index) const {
    return from + index / sampleRate;
}

Rendering render(int sampleRate, const std::vector<Tone>& tones, double from, double to) {
    ToneSynth synth(sampleRate);
    for (const Tone& tone : tones)
        synth.schedule(tone);
    Rendering result{sampleRate, from, {}};
    result.samples.resize(static_cast<std::size_t>(std::lround((to - from) * sampleRate)));
    constexpr std::size_t block = 441;
    // One second at 48000 Hz takes 108 full blocks and a last one of 372 samples. Each block's
    // time comes from its index, so no rounding error adds up.
    for (std::size_t done = 0; done < result.samples.size(); done += block) {
        const std::size_t count = std::min(block, result.samples.size() - done);
        synth.render(std::span(result.samples).subspan(done, count),
                     result.secondsAt(static_cast<double>(done)));
    }
    return result;
}

std::vector<double> risingCrossings(const std::vector<float>& samples, int begin, int end) {
    std::vector<double> crossings;
    for (int i = begin + 1; i < end; ++i) {
        // The strict test on the left sample keeps the divisor below zero. Samples of -0.25 and
        // 0.75 put the crossing a quarter of the way between them.
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
    }
    return crossings;
}

double measuredFrequency(const Rendering& rendering, int begin, int end) {
    const auto crossings = risingCrossings(rendering.samples, begin, end);
    if (crossings.size() < 2)
        return 0;
    // Crossings enclose one cycle fewer than their number: 11 of them over 480 samples at 48000 Hz
    // make 1000 Hz.
    return (crossings.size() - 1) * rendering.sampleRate / (crossings.back() - crossings.front());
}

// Goertzel's recurrence for one frequency.
double amplitudeAt(const Rendering& rendering, int begin, int count, double frequency) {
    const double w = 2 * std::numbers::pi * frequency / rendering.sampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (int i = 0; i < count; ++i) {
        const double s0 = rendering.samples[begin + i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Rounding can push the power just below zero, hence the clamp. A sine of amplitude A over
    // whole cycles sums to A * count / 2, which the factor 2 / count undoes.
    return 2 * std::sqrt(std::max(power, 0.0)) / count;
}

double peak(const std::vector<float>& samples, int begin, int end) {
    double result = 0;
    for (int i = begin; i < end; ++i)
        result = std::max(result, static_cast<double>(std::abs(samples[i])));
    return result;
}
