#pragma once

#include <cstdint>

// Maps the audio device's samples to wall-clock seconds. The first block asked for is
// taken to sound one device latency after the callback's now; each later block follows the
// last by its sample count, so the mapping does not wobble with the callback's timing. When
// it strays from now + latency by more than the tolerance (the device's clock drifts, or
// the callbacks stalled), it starts afresh from there.
class DeviceTimeline {
  public:
    DeviceTimeline(int sampleRate, double latencySeconds, double toleranceSeconds);

    // The wall-clock seconds of the first sample of a block of `frames` asked for at `now`.
    double blockStart(double now, int frames);

  private:
    int sampleRate_;
    double latencySeconds_;
    double toleranceSeconds_;
    bool anchored_ = false;
    double anchorSeconds_ = 0;
    std::int64_t framesSinceAnchor_ = 0;
};
