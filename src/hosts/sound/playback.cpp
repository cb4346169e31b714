#include "hosts/sound/playback.h"

#include <chrono>
#include <thread>

namespace {

// How long a closing device waits at most for the schedule to have been played out, beyond
// what the device's latency is known to be.
constexpr double closeMarginSeconds = 0.25;
// A device that has not asked for samples for this long (some seven blocks) has stalled:
// the end no longer waits for it to play.
constexpr double stalledSeconds = 0.3;

}  // namespace

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Playback::Playback(int sampleRate, double firstSeconds)
    : sampleRate_(sampleRate),
      synth_(sampleRate),
      timeline_(sampleRate, firstSeconds - leadSeconds),
      playedUntil_(firstSeconds),
      calledAt_(steadySeconds()) {}

void Playback::fill(std::span<float> samples, double queuedSeconds) {
    const int frames = static_cast<int>(samples.size());
    const double start =
        timeline_.blockStart({steadySeconds(), queuedSeconds, frames}, synth_.soundingUntil());
    handoff_.deliverTo(synth_);
    synth_.render(samples, start);
    playedUntil_.store(start + static_cast<double>(frames) / sampleRate_,
                       std::memory_order_release);
    latencySeconds_.store(timeline_.latencySeconds(), std::memory_order_release);
    calledAt_.store(steadySeconds(), std::memory_order_release);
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
