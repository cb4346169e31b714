#pragma once

#include <utility>

#include "hosts/host_parts.h"
#include "os/process/sleep.h"
#include "os/terminal/status_line.h"
#include "platform/clock.h"
#include "platform/frames.h"
#include "platform/host_interface.h"

// A run without a window: the graphics screen is seen only in the snapshot and the
// recording, the text screen on the console; its progress, if asked, on a status line.
class HeadlessHost : public Host {
  public:
    explicit HeadlessHost(HostParts parts, StatusLine status = {})
        : parts_(std::move(parts)), status_(status) {}

    void sleepUntil(double deadline) override { sleepOnWallClock(deadline); }
    void graphicsEntered() override { parts_.graphicsEntered(); }
    void graphicsLeaving() override {
        status_.erase();
        parts_.graphicsLeaving();
    }
    void textChanged(const TextChange& change) override {
        status_.erase();
        parts_.showText(change);
    }
    void pollInput() override {
        parts_.pollInput();
        status_.update(framesRun(), wallClock().now());
    }
    bool awaitKey() override { return parts_.awaitKey(); }
    void toneScheduled(const Tone& tone) override { parts_.toneScheduled(tone); }
    void tonesCut(double at) override { parts_.tonesCut(at); }
    void ringBell() override { parts_.ringBell(); }
    void programEnding(int /*status*/) override {
        status_.erase();
        parts_.programEnding();
    }

  private:
    HostParts parts_;
    StatusLine status_;
};
