#include <gtest/gtest.h>

#include <cmath>

#include "parts/sound/tone_signal.h"

namespace {

// Over one second every component of a tone of whole hertz falls on a whole cycle, so the
// harmonics' amplitudes are exact and whatever power is left over is aliasing or noise.
TEST(ToneAliasing, AliasesAreAtLeastFortyDbBelowTheFundamental) {
    struct Case {
        int sampleRate;
        int frequency;
        double start;  // the clock's seconds: steady clocks count from boot, so they grow
    };
    const Case cases[] = {{48000, 7000, 0.1}, {44100, 7000, 0.1}, {48000, 20000, 0.1},
                          {22050, 3000, 0.1}, {48000, 997, 0.1},  {44100, 101, 0.1},
                          {48000, 7000, 1e6}, {48000, 7000, 1e7}};
    for (const Case& c : cases) {
        const Tone tone = toneAt(c.frequency, 1.3F * ticksPerSecond, c.start);
        const Rendering r = render(c.sampleRate, {tone}, c.start - 0.1, tone.end);
        const int begin = r.indexAt(c.start + 0.1);
        const int count = c.sampleRate;
        const double nyquist = c.sampleRate / 2.0;
        const auto context = ::testing::Message() << c.frequency << " Hz at " << c.sampleRate
                                                  << " from " << c.start << " s";

        const double fundamental = amplitudeAt(r, begin, count, c.frequency);
        double total = 0;
        for (int i = begin; i < begin + count; ++i)
            total += double{r.samples[i]} * r.samples[i] / count;
        double harmonics = 0;
        for (int k = 1; k * c.frequency < nyquist; k += 2)
            harmonics += std::pow(amplitudeAt(r, begin, count, k * c.frequency), 2) / 2;
        const double leftOver = std::max(total - harmonics, 1e-30);
        EXPECT_LT(10 * std::log10(leftOver / (fundamental * fundamental / 2)), -40) << context;

        // Each harmonic above the rate's half, up to the tenth multiple of the rate, where it
        // would fold back.
        double loudestAlias = 0;
        for (int k = 1; double(k) * c.frequency < 10.0 * c.sampleRate; k += 2) {
            const int harmonic = k * c.frequency;
            if (harmonic < nyquist)
                continue;
            int folded = harmonic % c.sampleRate;
            folded = std::min(folded, c.sampleRate - folded);
            if (folded % c.frequency == 0 && (folded / c.frequency) % 2 == 1)
                continue;  // lands on a harmonic: counted above
            loudestAlias = std::max(loudestAlias, amplitudeAt(r, begin, count, folded));
        }
        EXPECT_LT(20 * std::log10(std::max(loudestAlias, 1e-15) / fundamental), -40) << context;
    }
}

}  // namespace
