#pragma once

#include <array>
#include <cstdint>

// Maps the audio device's samples to the schedule's wall-clock seconds.
//
// The model: the timeline is a position (the schedule's time of the next sample) and a
// latency (from the schedule to the earliest the device can sound it). The device's own
// sample clock rules the position: each block follows the last by its sample count, so
// callbacks that come in bursts or late neither skip nor repeat time. Each callback tells
// when its block can sound at the earliest, its time plus what the device still holds ahead
// of it; its lateness is how much later that is than position plus latency.
//
// A run goes through three states. Starting: until a block has had time to play, lateness
// is the device's start-up and joins the latency, nothing skipped. Running: the first
// stretch of time (stretchSeconds) sets the latency again from its callbacks, at the
// device's usual queue. Settled: each stretch's third greatest lateness stands for the
// device (the callbacks with less had more queued; one or two late by themselves count for
// nothing); two stretches running that are later, or earlier, than the tolerance move the
// position smoothly, at most correctionShare of each block. A lateness over stallSeconds is
// a stall: the position jumps by it at once, but only when the tone that was sounding has
// ended, so that no tone is cut in two.
class DeviceTimeline {
  public:
    struct Block {
        double now;            // wall-clock seconds of the callback
        double queuedSeconds;  // what the device holds ahead of this block (0 when unknown)
        int frames;
    };

    // Differences up to this are the callbacks' own wobble, not drift.
    static constexpr double toleranceSeconds = 0.004;
    // Found this much later than the timeline, the device has stalled.
    static constexpr double stallSeconds = 0.05;
    // At most this share of a block's time is corrected in it.
    static constexpr double correctionShare = 0.125;
    // The stretch of time over which the latest callback is taken: long enough to hold
    // several of a device's bursts.
    static constexpr double stretchSeconds = 0.5;

    // `firstSeconds`: the schedule's time of the first sample.
    DeviceTimeline(int sampleRate, double firstSeconds);

    // The schedule's time of the block's first sample. `soundingUntil`: when the tone
    // sounding at the timeline's position ends (any earlier time when none sounds).
    double blockStart(const Block& block, double soundingUntil);

    // From the schedule to the earliest the device can sound it, as far as known.
    double latencySeconds() const { return latency_; }

  private:
    void follow(double late, double soundingUntil);
    void endStretch();
    void advance(int frames);
    void startStretches();

    int sampleRate_;
    double position_;  // the schedule's time of the next sample
    double latency_ = 0;
    bool started_ = false;
    bool running_ = false;  // the device has been seen keeping time
    bool settled_ = false;  // and its first stretch has refined the latency
    double firstNow_ = 0;
    double correction_ = 0;  // still to add to the position, a little each block
    double stallJump_ = 0;   // to add at once when the tone sounding at the stall ends
    double stallHold_ = 0;
    std::int64_t stretchFrames_ = 0;
    std::array<double, 3> greatestLateness_{};  // the three greatest in this stretch so far
    double previousLateness_ = 0;               // the third greatest in the one before
    bool skipStretch_ = false;  // this stretch saw a correction under way: it proves nothing
};
