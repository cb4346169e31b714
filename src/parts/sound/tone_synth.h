#pragma once

#include <array>
#include <span>

#include "devices/tone.h"
#include "parts/sound/band_limited_step.h"

// Turns the tone schedule into mono samples: a square wave at the sounding tone's pitch,
// band-limited, about -12 dBFS at its peak. The wave's phase runs on from tone to tone, so
// back-to-back tones join without a gap or a click; silence on either side of a tone is
// reached through a short ramp. A tone the sample rate cannot carry is silence.
//
// Not thread-safe: schedule, cut and render belong to one thread (the audio callback's),
// and none of them allocates or locks.
class ToneSynth {
  public:
    // Room for the tone queue's 39 tones and those the device has still to play: a device
    // that took seconds to start plays seconds behind the queue, and the tones handed over
    // meanwhile wait here (256 one-tick tones are 14 s).
    static constexpr int capacity = 256;
    // The wave's flat top, -13.3 dBFS: the band-limited edges overshoot it by about 16%,
    // so the peaks come out near -12 dBFS.
    static constexpr double level = 0.216;
    static constexpr double rampSeconds = 0.0015;

    explicit ToneSynth(int sampleRate);

    // Adds a tone to the end of the schedule (times in wall-clock seconds). A tone that has
    // already ended is ignored. Returns false, dropping the tone, when the schedule is full.
    bool schedule(const Tone& tone);

    // Ends every tone scheduled so far at the given time, or at once if it has passed.
    void cut(double atSeconds);

    // Fills `samples` with the samples that sound from `firstSampleSeconds` on, one every
    // 1 / sampleRate seconds. Consecutive calls continue the same wave.
    void render(std::span<float> samples, double firstSampleSeconds);

    // When the tone sounding at the end of the last render ends; that end itself when none
    // sounds.
    double soundingUntil() const;

  private:
    static constexpr int lookahead = BandLimitedStep::halfWidth;
    static constexpr int ringSize = 64;  // a power of two above 2 * lookahead
    static_assert(ringSize > 2 * lookahead);

    float nextSample(double outputSeconds);
    bool settledSilentThrough(double lastHeadSeconds) const;
    void skipSilence(std::size_t count, double lastHeadSeconds);
    void runOscillator();
    void runOscillatorAt(double frequency, double from, double to);
    void addEdge(double headPastEdge, double height);
    void dropEnded(double now);
    void rampDownWorkedOut(double fromSeconds);

    int sampleRate_;
    BandLimitedStep step_;

    std::array<Tone, capacity> tones_{};
    int first_ = 0;
    int count_ = 0;

    // The oscillator runs `lookahead` samples ahead of the output so that each edge's
    // band-limited step can begin before the edge.
    double headSeconds_;       // the time of the newest sample worked out
    double phase_ = 0;         // 0 to 0.5 high, 0.5 to 1 low
    double frequency_ = 0;     // the pitch the oscillator runs at, 0 when stopped
    bool gate_ = false;        // an audible tone sounds at the head
    double rampPosition_ = 0;  // 0 silent to 1 full, moved linearly by the gate
    bool started_ = false;

    // Samples from the output position to the head: the wave and its ramp position.
    std::array<double, ringSize> wave_{};
    std::array<double, ringSize> ramp_{};
    int output_ = 0;
    // Samples in a row worked out stopped and silent: from 2 * lookahead on, no edge is left
    // in the ring, and every further silent sample leaves it as it was.
    int silentRun_ = 0;
};
