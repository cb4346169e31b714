#include "hosts/sound/playback.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// How long a closing device waits at most for the schedule to have been played out, beyond
// what the device's latency is known to be.
constexpr double closeMarginSeconds = 0.25;
// A device that has not asked for samples for this long (some seven blocks) has stalled:
// the end no longer waits for it to play.
constexpr double stalledSeconds = 0.3;
// Silent this long, the device may rest: a sound server keeps waking for a stream that
// plays, silence or not.
constexpr double restSeconds = 0.1;

}  // namespace

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Playback::Playback(int sampleRate, double firstSeconds)
    : sampleRate_(sampleRate),
      scheduledUntil_(firstSeconds),
      synth_(sampleRate),
      timeline_(sampleRate, firstSeconds - leadSeconds),
      playedUntil_(firstSeconds),
      calledAt_(steadySeconds()) {}

void Playback::toneScheduled(const Tone& tone) {
    handoff_.toneScheduled(tone);
    if (tone.end > scheduledUntil_.load(std::memory_order_relaxed))
        scheduledUntil_.store(tone.end, std::memory_order_release);
}

void Playback::tonesCut(double at) {
    handoff_.tonesCut(at);
    if (at < scheduledUntil_.load(std::memory_order_relaxed))
        scheduledUntil_.store(at, std::memory_order_release);
}

bool Playback::restsAt(double seconds) const {
    return seconds >
           scheduledUntil_.load(std::memory_order_acquire) + ToneSynth::rampSeconds + restSeconds;
}

void Playback::restart(double firstSeconds) {
    // As at the first tone: one due now or before is heard whole, one due later when it is
    // due. Never back in time: the synthesis goes on from where it was.
    const double now = steadySeconds();
    const double position = std::max(std::min(now, firstSeconds) - leadSeconds,
                                     playedUntil_.load(std::memory_order_relaxed));
    timeline_ = DeviceTimeline(sampleRate_, position);
    playedUntil_.store(position, std::memory_order_release);
    calledAt_.store(now, std::memory_order_release);
}

double Playback::fill(std::span<float> samples, double queuedSeconds) {
    const int frames = static_cast<int>(samples.size());
    const double start =
        timeline_.blockStart({steadySeconds(), queuedSeconds, frames}, synth_.soundingUntil());
    handoff_.deliverTo(synth_);
    synth_.render(samples, start);
    const double end = start + static_cast<double>(frames) / sampleRate_;
    playedUntil_.store(end, std::memory_order_release);
    latencySeconds_.store(timeline_.latencySeconds(), std::memory_order_release);
    calledAt_.store(steadySeconds(), std::memory_order_release);
    return end;
}

bool Playback::asking() const {
    return steadySeconds() - calledAt_.load(std::memory_order_acquire) < stalledSeconds;
}

void Playback::waitUntilPlayed(double until, double blockSeconds) const {
    const double deadline =
        steadySeconds() + latencySeconds_.load(std::memory_order_acquire) + closeMarginSeconds;
    while (playedUntil_.load(std::memory_order_acquire) < until && steadySeconds() < deadline &&
           asking())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The block last worked out is still in the device.
    if (asking())
        std::this_thread::sleep_for(std::chrono::duration<double>(blockSeconds + 0.002));
}
