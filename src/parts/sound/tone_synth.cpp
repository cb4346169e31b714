#include "parts/sound/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// Band-limited steps rather than wavetables or summed harmonics: the wave is a plain
// square whose edges fall at exact fractional times, so a change of pitch mid-sample keeps
// the phase and the shape, the cost is one short table read per edge whatever the pitch,
// and the anti-aliasing filter is fixed by the step's table, not by the pitch.

ToneSynth::ToneSynth(int sampleRate)
    : sampleRate_(sampleRate), headSeconds_(-std::numeric_limits<double>::infinity()) {}

bool ToneSynth::schedule(const Tone& tone) {
    dropEnded(headSeconds_);
    Tone added = tone;
    if (count_ > 0)
        added.start = std::max(added.start, tones_[(first_ + count_ - 1) % capacity].end);
    if (added.end <= added.start || added.end <= headSeconds_)
        return true;
    if (count_ == capacity)
        return false;
    tones_[(first_ + count_) % capacity] = added;
    ++count_;
    return true;
}

void ToneSynth::cut(double atSeconds) {
    while (count_ > 0 && tones_[(first_ + count_ - 1) % capacity].start >= atSeconds)
        --count_;
    for (int i = 0; i < count_; ++i) {
        Tone& tone = tones_[(first_ + i) % capacity];
        tone.end = std::min(tone.end, atSeconds);
    }
    rampDownWorkedOut(atSeconds);
}

// The samples between the output and the head were worked out before the cut was known:
// those from the cut on ramp down now, so the cut is not heard a lookahead late.
void ToneSynth::rampDownWorkedOut(double fromSeconds) {
    if (!started_)
        return;
    const double rampStep = 1 / (rampSeconds * sampleRate_);
    double previous = 1;
    for (int k = 0; k < lookahead; ++k) {
        const int slot = (output_ + k) % ringSize;
        const double slotSeconds =
            headSeconds_ - static_cast<double>(lookahead - 1 - k) / sampleRate_;
        if (slotSeconds >= fromSeconds)
            ramp_[slot] = std::max(0.0, std::min(ramp_[slot], previous - rampStep));
        previous = ramp_[slot];
    }
    rampPosition_ = previous;
}

void ToneSynth::render(std::span<float> samples, double firstSampleSeconds) {
    const double period = 1.0 / sampleRate_;
    if (!started_) {
        // Work out the samples before the first so that the head is `lookahead` ahead.
        for (int i = lookahead; i > 0; --i)
            nextSample(firstSampleSeconds - i * period);
        started_ = true;
    }
    // A block in which nothing sounds, after the ring has settled, is a fill.
    const double lastHead =
        firstSampleSeconds + static_cast<double>(samples.size() - 1 + lookahead) * period;
    if (!samples.empty() && settledSilentThrough(lastHead)) {
        std::fill(samples.begin(), samples.end(), 0.0F);
        skipSilence(samples.size(), lastHead);
        return;
    }
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = nextSample(firstSampleSeconds + static_cast<double>(i) * period);
}

// Stopped, faded out, no edge left in the ring, and no tone starting before the last
// sample's head.
bool ToneSynth::settledSilentThrough(double lastHeadSeconds) const {
    return silentRun_ >= 2 * lookahead && (count_ == 0 || tones_[first_].start >= lastHeadSeconds);
}

// What `count` silent samples would leave: the output moved on, the samples worked out
// ahead of it holding the stopped wave's level at a ramp of 0, every other slot empty.
void ToneSynth::skipSilence(std::size_t count, double lastHeadSeconds) {
    output_ = static_cast<int>((static_cast<std::size_t>(output_) + count) % ringSize);
    wave_.fill(0);
    ramp_.fill(0);
    const double stoppedLevel = phase_ < 0.5 ? 1 : -1;
    for (int k = 0; k < lookahead; ++k)
        wave_[(output_ + k) % ringSize] = stoppedLevel;
    headSeconds_ = lastHeadSeconds;
}

double ToneSynth::soundingUntil() const {
    const double output = headSeconds_ - lookahead * (1.0 / sampleRate_);
    if (count_ > 0 && tones_[first_].start <= output)
        return tones_[first_].end;
    return output;
}

float ToneSynth::nextSample(double outputSeconds) {
    const double period = 1.0 / sampleRate_;
    headSeconds_ = outputSeconds + lookahead * period;
    runOscillator();

    const double rampStep = 1 / (rampSeconds * sampleRate_);
    rampPosition_ = std::clamp(rampPosition_ + (gate_ ? rampStep : -rampStep), 0.0, 1.0);
    if (!gate_ && rampPosition_ == 0)
        frequency_ = 0;

    const int head = (output_ + lookahead) % ringSize;
    wave_[head] += phase_ < 0.5 ? 1 : -1;
    ramp_[head] = rampPosition_;
    const bool silent = !gate_ && rampPosition_ == 0 && frequency_ == 0;
    silentRun_ = silent ? std::min(silentRun_ + 1, 2 * lookahead) : 0;

    // A raised cosine along the ramp: no corner where it leaves silence or full level.
    const double envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * ramp_[output_]);
    const double sample = wave_[output_] * envelope * level;
    wave_[output_] = 0;
    output_ = (output_ + 1) % ringSize;
    return static_cast<float>(sample);
}

// Runs the oscillator through the sample that ends at the head, following the schedule:
// the sounding tone sets the pitch; silence and tones too high to carry keep the last pitch
// while the ramp fades them. Within the sample, time is the fraction of it gone by, so that
// each sample advances the phase by exactly frequency / rate however large the clock's
// seconds grow.
void ToneSynth::runOscillator() {
    const double sampleStart = headSeconds_ - 1.0 / sampleRate_;
    const auto fractionAt = [&](double seconds) { return (seconds - sampleStart) * sampleRate_; };
    double at = 0;
    while (at < 1) {
        while (count_ > 0 && fractionAt(tones_[first_].end) <= at) {
            first_ = (first_ + 1) % capacity;
            --count_;
        }
        double until = 1;
        gate_ = false;
        if (count_ > 0) {
            const Tone& tone = tones_[first_];
            if (fractionAt(tone.start) <= at) {
                until = std::min(1.0, fractionAt(tone.end));
                if (2.0 * tone.frequency < sampleRate_) {
                    frequency_ = tone.frequency;
                    gate_ = true;
                }
            } else {
                until = std::min(1.0, fractionAt(tone.start));
            }
        }
        runOscillatorAt(frequency_, at, until);
        at = until;
    }
}

// Edges fall where the phase passes 0.5 (down) and 1 (up); times are fractions of the
// sample.
void ToneSynth::runOscillatorAt(double frequency, double from, double to) {
    if (frequency <= 0)
        return;
    const double cyclesPerSample = frequency / sampleRate_;
    double advance = cyclesPerSample * (to - from);
    while (true) {
        const double edge = phase_ < 0.5 ? 0.5 : 1.0;
        if (phase_ + advance < edge) {
            phase_ += advance;
            return;
        }
        const double edgeAt = from + (edge - phase_) / cyclesPerSample;
        addEdge(1 - edgeAt, edge == 0.5 ? -2 : 2);
        advance -= edge - phase_;
        phase_ = edge == 0.5 ? 0.5 : 0;
        from = edgeAt;
    }
}

// Replaces the hard step of an edge by the band-limited one in the samples around it.
void ToneSynth::addEdge(double headPastEdge, double height) {
    const int head = output_ + lookahead;
    for (int j = -lookahead; j < lookahead; ++j) {
        const double offset = j + headPastEdge;
        const double hardStep = offset >= 0 ? 1 : 0;
        wave_[(head + j) % ringSize] += height * (step_.at(offset) - hardStep);
    }
}

void ToneSynth::dropEnded(double now) {
    while (count_ > 0 && tones_[first_].end <= now) {
        first_ = (first_ + 1) % capacity;
        --count_;
    }
}
