#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "parts/sound/tone_signal.h"
#include "parts/sound/tone_synth.h"

namespace {

constexpr double start = 0.1;  // every schedule begins after some silence
constexpr double millisecond = 0.001;

double dbfs(double amplitude) {
    return 20 * std::log10(amplitude);
}

TEST(ToneSynth, PitchIsWithinHalfAPercentOfTheRequest) {
    struct Case {
        int sampleRate;
        int frequency;
    };
    const Case cases[] = {{48000, 75},   {48000, 100},  {48000, 261},  {48000, 440},
                          {48000, 1000}, {48000, 2000}, {48000, 3517}, {48000, 5000},
                          {48000, 6999}, {48000, 7000}, {44100, 75},   {44100, 1000},
                          {44100, 7000}, {22050, 75},   {22050, 440},  {22050, 7000}};
    for (const Case& c : cases) {
        const Tone tone = toneAt(c.frequency, 10, start);
        const Rendering r = render(c.sampleRate, {tone}, 0, tone.end + 0.01);
        const double measured =
            measuredFrequency(r, r.indexAt(start + 0.01), r.indexAt(tone.end - 0.01));
        EXPECT_NEAR(measured, c.frequency, 0.005 * c.frequency)
            << c.frequency << " Hz at " << c.sampleRate;
    }
}

TEST(ToneSynth, EachToneLastsItsTicks) {
    struct Case {
        int frequency;
        float ticks;
    };
    const Case cases[] = {{75, 1}, {1000, 1}, {7000, 1}, {2000, 2}, {440, 0.5F}, {300, 3.7F}};
    for (const Case& c : cases) {
        const Tone tone = toneAt(c.frequency, c.ticks, start);
        const Rendering r = render(48000, {tone}, 0, tone.end + 0.05);
        // Sounding: from the first to the last sample at half the level or more.
        const auto loud = [&](float s) { return std::abs(s) >= ToneSynth::level / 2; };
        const auto first = std::find_if(r.samples.begin(), r.samples.end(), loud);
        const auto last = std::find_if(r.samples.rbegin(), r.samples.rend(), loud);
        ASSERT_NE(first, r.samples.end());
        const double length = static_cast<double>(std::distance(first, last.base())) / r.sampleRate;
        EXPECT_NEAR(length, c.ticks * tickSeconds, millisecond)
            << c.frequency << " Hz for " << c.ticks << " ticks";
        EXPECT_GE(r.secondsAt(static_cast<double>(first - r.samples.begin())), start)
            << "nothing sounds before the tone starts";
    }
}

// A tone of whole hertz repeats exactly every rate / gcd(frequency, rate) samples, so a
// sample divided by its counterpart some repeats away (later with direction 1, earlier with
// -1) in the steady part of the tone is the envelope there. Near the wave's edges the
// quotient says little: there the result is NaN.
double envelopeAt(const Rendering& r, int index, int frequency, int direction) {
    const int repeat = r.sampleRate / std::gcd(frequency, r.sampleRate);
    const int shift = (r.sampleRate / 100 / repeat + 1) * repeat;  // over 10 ms
    const double steady = r.samples[index + direction * shift];
    if (std::abs(steady) < ToneSynth::level / 2)
        return std::nan("");
    return r.samples[index] / steady;
}

TEST(ToneSynth, BackToBackTonesJoinWithoutAGapOrAStep) {
    struct Case {
        int first;
        int second;
    };
    const Case cases[] = {{440, 440},  {1000, 1000}, {75, 75},   {440, 880},
                          {1000, 300}, {75, 7000},   {7000, 75}, {2000, 2400}};
    for (const Case& c : cases) {
        const Tone a = toneAt(c.first, 1, start);
        const Tone b = toneAt(c.second, 1, a.end);
        const Rendering r = render(48000, {a, b}, 0, b.end + 0.01);
        const int boundary = r.indexAt(a.end);
        const int window = r.sampleRate / 200;  // 5 ms
        const auto context = ::testing::Message() << c.first << " Hz then " << c.second << " Hz";

        // No dip: full level on both sides, outside the half millisecond where the two
        // tones' edges blend.
        for (int i = boundary - window; i < boundary + window; ++i) {
            if (std::abs(i - boundary) < r.sampleRate / 2000)
                continue;
            const double envelope =
                i < boundary ? envelopeAt(r, i, c.first, -1) : envelopeAt(r, i, c.second, 1);
            if (!std::isnan(envelope)) {
                EXPECT_NEAR(envelope, 1, 0.02) << context << " at sample " << i - boundary;
            }
        }
        // Nor inside it: never more than a few samples in a row below half the level.
        int quiet = 0;
        int longestQuiet = 0;
        for (int i = boundary - window; i < boundary + window; ++i) {
            quiet = std::abs(r.samples[i]) < ToneSynth::level / 2 ? quiet + 1 : 0;
            longestQuiet = std::max(longestQuiet, quiet);
        }
        EXPECT_LE(longestQuiet, 3) << context;

        // No step: no sample-to-sample change larger than the tones' own edges.
        const auto largestStep = [&](int begin, int end) {
            double largest = 0;
            for (int i = begin + 1; i < end; ++i)
                largest = std::max(largest, std::abs(double{r.samples[i]} - r.samples[i - 1]));
            return largest;
        };
        const double ownSteps = std::max(largestStep(r.indexAt(start + 0.01), boundary - window),
                                         largestStep(boundary + window, r.indexAt(b.end - 0.005)));
        EXPECT_LE(largestStep(boundary - window, boundary + window), ownSteps * 1.01) << context;

        // The phase runs on: every cycle across the join lasts between the two periods.
        const double longPeriod = 1.0 / std::min(c.first, c.second);
        const int around = static_cast<int>((longPeriod + 0.002) * r.sampleRate);
        const auto crossings = risingCrossings(r.samples, boundary - around, boundary + around);
        ASSERT_GE(crossings.size(), 2U) << context;
        const double shortest = r.sampleRate / double(std::max(c.first, c.second));
        const double longest = r.sampleRate / double(std::min(c.first, c.second));
        for (std::size_t i = 1; i < crossings.size(); ++i) {
            EXPECT_GE(crossings[i] - crossings[i - 1], shortest - 0.5) << context;
            EXPECT_LE(crossings[i] - crossings[i - 1], longest + 0.5) << context;
        }

        // Two tones of one pitch are one tone of their joint length.
        if (c.first == c.second) {
            const Rendering one = render(48000, {toneAt(c.first, 2, start)}, 0, b.end + 0.01);
            double largestDifference = 0;
            for (std::size_t i = 0; i < r.samples.size(); ++i) {
                largestDifference =
                    std::max(largestDifference, std::abs(double{r.samples[i]} - one.samples[i]));
            }
            EXPECT_LT(largestDifference, 1e-6) << context;
        }
    }
}

TEST(ToneSynth, ATonesRampsFromAndToSilenceLastAtMostTwoMilliseconds) {
    for (const int frequency : {75, 440, 1000, 7000}) {
        const Tone tone = toneAt(frequency, 2, start);
        const Rendering r = render(48000, {tone}, 0, tone.end + 0.01);
        const int begin = r.indexAt(tone.start);
        const int end = r.indexAt(tone.end);
        const auto rampSamples = [&](int from, int to, int direction) {
            int ramping = 0;
            for (int i = from; i < to; ++i) {
                const double envelope = envelopeAt(r, i, frequency, direction);
                if (std::isnan(envelope))
                    continue;
                EXPECT_GE(envelope, -0.001) << frequency << " Hz at sample " << i;
                if (envelope > 0.01 && envelope < 0.99)
                    ++ramping;
            }
            return ramping;
        };
        const int window = r.sampleRate / 200;  // 5 ms
        for (const int ramping : {rampSamples(begin - window, begin + window, 1),
                                  rampSamples(end - window, end + window, -1)}) {
            // Counted only where the wave is away from its edges, so a little short.
            EXPECT_LE(ramping, 2 * millisecond * r.sampleRate) << frequency << " Hz";
            EXPECT_GE(ramping, 0.5 * millisecond * r.sampleRate)
                << frequency << " Hz: without a ramp the tone would click";
        }
        EXPECT_EQ(peak(r.samples, 0, begin), 0) << frequency << " Hz";
        EXPECT_EQ(peak(r.samples, end + 2 * r.sampleRate / 1000, r.samples.size()), 0)
            << frequency << " Hz";
    }
}

// The raised cosine leaves silence and reaches full level with a slope that grows from
// nothing and back: the envelope's first difference has no step, as a linear ramp's has
// where it begins and ends.
TEST(ToneSynth, TheRampsSlopeHasNoStep) {
    // At 75 Hz a half period (320 samples) is far longer than the ramp and both ramps fall
    // on a flat part of the wave, where a sample is the envelope times the level.
    const Tone tone = toneAt(75, 2, start);
    const Rendering r = render(48000, {tone}, 0, tone.end + 0.01);
    for (const int edge : {r.indexAt(tone.start), r.indexAt(tone.end)}) {
        const auto envelope = [&](int i) {
            return std::fabs(r.samples[static_cast<std::size_t>(i)]) / ToneSynth::level;
        };
        double steepest = 0;
        double largestChange = 0;
        for (int i = edge - 100; i < edge + 100; ++i) {
            const double slope = envelope(i + 1) - envelope(i);
            const double slopeBefore = envelope(i) - envelope(i - 1);
            steepest = std::max(steepest, std::fabs(slope));
            largestChange = std::max(largestChange, std::fabs(slope - slopeBefore));
        }
        EXPECT_GT(steepest, 0.01) << "a ramp at sample " << edge;
        EXPECT_LT(largestChange, 0.1 * steepest) << "at sample " << edge;
    }
}

TEST(ToneSynth, PeakIsNearMinusTwelveDbfs) {
    for (const int frequency : {75, 440, 1000, 2000, 4000, 7000, 20000}) {
        const Tone tone = toneAt(frequency, 4, start);
        const Rendering r = render(48000, {tone}, 0, tone.end);
        const double level = dbfs(peak(r.samples, 0, r.samples.size()));
        EXPECT_GE(level, -13.0) << frequency << " Hz";
        EXPECT_LE(level, -11.0) << frequency << " Hz";
    }
}

TEST(ToneSynth, AToneTheRateCannotCarryIsSilence) {
    struct Case {
        int sampleRate;
        int frequency;
    };
    const Case cases[] = {{48000, 24000}, {48000, 32767}, {44100, 22050}, {44100, 30000},
                          {22050, 11025}, {22050, 20000}, {8000, 4000}};
    for (const Case& c : cases) {
        const Tone alone = toneAt(c.frequency, 2, start);
        const Rendering r = render(c.sampleRate, {alone}, 0, alone.end + 0.01);
        EXPECT_EQ(peak(r.samples, 0, r.samples.size()), 0) << c.frequency << " Hz";

        // Between two audible tones it is a pause with ramps, not an aliased burst.
        const Tone before = toneAt(1000, 1, start);
        const Tone high = toneAt(c.frequency, 1, before.end);
        const Tone after = toneAt(1000, 1, high.end);
        const Rendering s = render(c.sampleRate, {before, high, after}, 0, after.end);
        EXPECT_EQ(peak(s.samples, s.indexAt(high.start + 2 * millisecond), s.indexAt(high.end)), 0)
            << c.frequency << " Hz";
        EXPECT_GT(peak(s.samples, s.indexAt(after.start + 2 * millisecond), s.indexAt(after.end)),
                  0.9 * ToneSynth::level)
            << c.frequency << " Hz";
    }
}

// Blocks of settled silence are filled without working out each sample; the tones after
// them come out exactly as after the same silence worked out sample by sample (here under
// a tone the rate cannot carry, which is silence that is never skipped).
TEST(ToneSynth, ASilentStretchChangesNoSampleOfWhatFollows) {
    for (const int gapTicks : {1, 5, 40}) {
        const Tone first = toneAt(1000, 2, start);
        const double gap = gapTicks * tickSeconds;
        const Tone second = toneAt(523, 3, first.end + gap);
        const Tone third = toneAt(1500, 1, second.end + 0.25);
        const Tone inaudibleFirst{30000, 1, 0, first.start};
        const Tone inaudible{30000, 1, first.end, second.start};
        const Tone inaudibleToo{30000, 1, second.end, third.start};
        const Rendering skipped = render(48000, {first, second, third}, 0, third.end + 0.05);
        const Rendering workedOut =
            render(48000, {inaudibleFirst, first, inaudible, second, inaudibleToo, third}, 0,
                   third.end + 0.05);
        EXPECT_EQ(skipped.samples, workedOut.samples) << gapTicks << " ticks of silence";
        EXPECT_GT(peak(skipped.samples, skipped.indexAt(third.start), skipped.indexAt(third.end)),
                  0.9 * ToneSynth::level);
    }
}

TEST(ToneSynth, ACutSilencesWithinTwoMillisecondsAndDropsTheWaitingTones) {
    struct Case {
        const char* name;
        double cutAt;
        double renderedTo;  // how far rendering had gone when the cut came
    };
    const Case cases[] = {{"a cut ahead of the rendering", start + 0.02, start + 0.005},
                          {"a cut just ahead of the rendering", start + 0.02, start + 0.0199},
                          {"a cut that comes late", start + 0.02, start + 0.03}};
    for (const int rate : {48000, 22050}) {
        for (const Case& c : cases) {
            ToneSynth synth(rate);
            const Tone first = toneAt(1000, 1, start);
            synth.schedule(first);
            synth.schedule(toneAt(2000, 1, first.end));
            std::vector<float> samples(static_cast<std::size_t>(rate * (first.end + tickSeconds)));
            const auto split = static_cast<std::size_t>(c.renderedTo * rate);
            synth.render(std::span(samples).first(split), 0);
            synth.cut(c.cutAt);
            synth.render(std::span(samples).subspan(split), static_cast<double>(split) / rate);

            const double heardAt = std::max(c.cutAt, c.renderedTo);
            const auto silentFrom = static_cast<int>((heardAt + 2 * millisecond) * rate);
            EXPECT_EQ(peak(samples, silentFrom, samples.size()), 0) << c.name << " at " << rate;
            const auto sounding = static_cast<int>(heardAt * rate);
            EXPECT_GT(peak(samples, sounding - rate / 1000, sounding), 0.9 * ToneSynth::level)
                << c.name << " at " << rate << ": the tone sounds until the cut";
        }
    }
}

TEST(ToneSynth, TheScheduleHoldsItsCapacityAndMakesRoomAsTonesEnd) {
    ToneSynth synth(48000);
    for (int i = 0; i < ToneSynth::capacity; ++i)
        EXPECT_TRUE(synth.schedule(toneAt(1000 + i, 1, start + i * tickSeconds))) << i;
    EXPECT_FALSE(synth.schedule(toneAt(500, 1, start + ToneSynth::capacity * tickSeconds)));

    std::vector<float> samples(static_cast<std::size_t>((start + 1.5 * tickSeconds) * 48000));
    synth.render(samples, 0);
    EXPECT_TRUE(synth.schedule(toneAt(500, 1, start + ToneSynth::capacity * tickSeconds)))
        << "the first tone has ended";
    EXPECT_FALSE(synth.schedule(toneAt(500, 1, start + (ToneSynth::capacity + 1) * tickSeconds)));
}

}  // namespace
