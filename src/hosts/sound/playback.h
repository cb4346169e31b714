#pragma once

#include <atomic>
#include <span>

#include "devices/tone.h"
#include "parts/sound/device_timeline.h"
#include "parts/sound/tone_handoff.h"
#include "parts/sound/tone_synth.h"

// What a device's audio thread owns: the synthesis, the timeline from the device's samples
// to the schedule, and the events handed to it by the program's thread. Made before the
// device starts and freed only once it has stopped, so that the audio thread never
// allocates, waits or finds it gone.
class Playback {
  public:
    // A stream begins with this much silence before the first tone: a sound server may drop
    // the first milliseconds it is given.
    static constexpr double leadSeconds = 0.03;

    // The device opens for the first tone at `firstSeconds`: the first samples lead into it,
    // so that it is heard whole, and everything after it as much later.
    Playback(int sampleRate, double firstSeconds);

    // The program's thread.
    void toneScheduled(const Tone& tone);
    void tonesCut(double at);

    // Whether the schedule has been silent for a while at `seconds`: the last tone scheduled
    // has ended, and nothing is due, for long enough that the device may rest until the next.
    bool restsAt(double seconds) const;
    // Starts the timeline afresh for a device that rested, nothing queued, for a tone due at
    // `firstSeconds`: as at the first tone, the latency is learnt again. The device's thread
    // is not running meanwhile.
    void restart(double firstSeconds);

    // The audio thread: the samples of the block the device asks for now; `queuedSeconds`,
    // what the device holds ahead of it, 0 when it does not say. Returns the schedule's
    // time of the block's end.
    double fill(std::span<float> samples, double queuedSeconds);

    // Waits until the audio thread has worked out the schedule through `until` and the
    // device has had the time to play it, the block last worked out (`blockSeconds` long)
    // included; not forever if the device has stopped asking, and no longer once it has not
    // asked for a while (its sound server has stalled).
    void waitUntilPlayed(double until, double blockSeconds) const;

  private:
    bool asking() const;

    int sampleRate_;
    // When the last tone scheduled ends; written by the program's thread alone.
    std::atomic<double> scheduledUntil_;
    ToneSynth synth_;
    DeviceTimeline timeline_;
    ToneHandoff handoff_;
    // What the audio thread has played up to, in the schedule's seconds, the latency from
    // there to the device, and when it was last called; read when closing.
    std::atomic<double> playedUntil_;
    std::atomic<double> latencySeconds_{0};
    std::atomic<double> calledAt_;
};

// The steady clock's seconds, the schedule's clock.
double steadySeconds();
