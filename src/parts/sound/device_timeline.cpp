#include "parts/sound/device_timeline.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double none = -std::numeric_limits<double>::infinity();

}  // namespace

DeviceTimeline::DeviceTimeline(int sampleRate, double firstSeconds)
    : sampleRate_(sampleRate), position_(firstSeconds) {
    startStretches();
}

double DeviceTimeline::blockStart(const Block& block, double soundingUntil) {
    const double earliest = block.now + block.queuedSeconds;
    if (!started_) {
        started_ = true;
        firstNow_ = block.now;
        latency_ = earliest - position_;
    } else {
        // How much later the block can sound than the timeline says (negative: earlier).
        const double late = earliest - (position_ + latency_);
        const double blockSeconds = static_cast<double>(block.frames) / sampleRate_;
        if (running_) {
            follow(late, soundingUntil);
        } else if (late > toleranceSeconds) {
            latency_ += late;  // still starting: what it took is latency, nothing is skipped
        } else if (block.now - firstNow_ >= blockSeconds / 2) {
            running_ = true;  // a block has had time to play and the device kept up
        }
    }
    const double start = position_;
    advance(block.frames);
    return start;
}

void DeviceTimeline::follow(double late, double soundingUntil) {
    if (late > stallSeconds) {
        if (stallJump_ == 0)
            stallHold_ = soundingUntil;
        // Each callback bounds from below how late the device is: the largest bound holds.
        stallJump_ = std::max(stallJump_, late);
        correction_ = 0;
    }
    // Kept greatest first.
    for (double& kept : greatestLateness_) {
        if (late > kept)
            std::swap(late, kept);
    }
}

void DeviceTimeline::endStretch() {
    const double lateness = greatestLateness_.back();
    const double before = previousLateness_;
    const bool skip = skipStretch_ || stallJump_ > 0 || !running_;
    greatestLateness_.fill(none);
    previousLateness_ = lateness;
    skipStretch_ = false;
    if (skip)
        return;
    if (!settled_) {
        // The callbacks after the start came with the device's queue at its usual level:
        // they tell its latency better than the first did. Nothing heard moves.
        settled_ = true;
        latency_ += lateness;
        previousLateness_ = none;
        return;
    }
    if (lateness > toleranceSeconds && before > toleranceSeconds) {
        correction_ = std::min(lateness, before);  // later than the timeline, twice running
    } else if (lateness < -toleranceSeconds && before < -toleranceSeconds) {
        correction_ = std::max(lateness, before);  // earlier, twice running
    } else {
        return;
    }
    // The stretch the correction is made in still shows the old lateness.
    previousLateness_ = none;
    skipStretch_ = true;
}

void DeviceTimeline::startStretches() {
    greatestLateness_.fill(none);
    previousLateness_ = none;
    stretchFrames_ = 0;
}

void DeviceTimeline::advance(int frames) {
    const double seconds = static_cast<double>(frames) / sampleRate_;
    if (stallJump_ > 0 && position_ >= stallHold_) {
        position_ += stallJump_;
        stallJump_ = 0;
        startStretches();
    }
    stretchFrames_ += frames;
    if (static_cast<double>(stretchFrames_) >= stretchSeconds * sampleRate_) {
        endStretch();
        stretchFrames_ = 0;
    }
    const double limit = correctionShare * seconds;
    const double step = std::clamp(correction_, -limit, limit);
    correction_ -= step;
    position_ += seconds + step;
}
