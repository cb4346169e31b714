#pragma once

#include <utility>

#include "hosts/host_parts.h"
#include "os/process/sleep.h"
#include "platform/host_interface.h"

// A run without a window: the graphics screen is seen only in the snapshot and the
// recording, the text screen on the console.
class HeadlessHost : public Host {
  public:
    explicit HeadlessHost(HostParts parts) : parts_(std::move(parts)) {}

    void sleepUntil(double deadline) override { sleepOnWallClock(deadline); }
    void graphicsEntered() override { parts_.graphicsEntered(); }
    void graphicsLeaving() override { parts_.graphicsLeaving(); }
    void textChanged(const TextChange& change) override { parts_.showText(change); }
    void pollInput() override { parts_.pollInput(); }
    bool awaitKey() override { return parts_.awaitKey(); }
    void toneScheduled(const Tone& tone) override { parts_.toneScheduled(tone); }
    void tonesCut(double at) override { parts_.tonesCut(at); }
    void ringBell() override { parts_.ringBell(); }
    void programEnding(int /*status*/) override { parts_.programEnding(); }

  private:
    HostParts parts_;
};
