#include "parts/sound/device_timeline.h"

#include <algorithm>
#include <cmath>

DeviceTimeline::DeviceTimeline(int sampleRate, double latencySeconds, double toleranceSeconds)
    : sampleRate_(sampleRate),
      latencySeconds_(latencySeconds),
      toleranceSeconds_(toleranceSeconds) {}

double DeviceTimeline::blockStart(double now, int frames) {
    const double heard = now + latencySeconds_;
    const double expected = anchorSeconds_ + static_cast<double>(framesSinceAnchor_) / sampleRate_;
    // A callback's own timing wanders by up to about a block, so that much is not drift.
    const double tolerance = std::max(toleranceSeconds_, static_cast<double>(frames) / sampleRate_);
    if (!anchored_ || std::abs(expected - heard) > tolerance) {
        anchored_ = true;
        anchorSeconds_ = heard;
        framesSinceAnchor_ = 0;
    }
    const double start = anchorSeconds_ + static_cast<double>(framesSinceAnchor_) / sampleRate_;
    framesSinceAnchor_ += frames;
    return start;
}
