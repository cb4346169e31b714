#pragma once

#include <utility>

#include "devices/clock.h"
#include "devices/frames.h"
#include "devices/host.h"
#include "hosts/host_services.h"
#include "os/process/sleep.h"
#include "os/terminal/status_line.h"

// A run without a window: the graphics screen is seen only in the snapshot and the
// recording, the text screen on the console; its progress, if asked, on a status line.
class HeadlessHost : public Host {
  public:
    explicit HeadlessHost(HostServices services, StatusLine status = {})
        : services_(std::move(services)), status_(status) {}

    void sleepUntil(double deadline) override { sleepOnWallClock(deadline); }
    void graphicsEntered() override { services_.graphicsEntered(); }
    void graphicsLeaving() override {
        status_.erase();
        services_.graphicsLeaving();
    }
    void textChanged(const TextChange& change) override {
        status_.erase();
        services_.showText(change);
    }
    void pollInput() override {
        services_.pollInput();
        status_.update(framesRun(), wallClock().now());
    }
    bool awaitKey() override { return services_.awaitKey(); }
    void toneScheduled(const Tone& tone) override { services_.toneScheduled(tone); }
    void tonesCut(double at) override { services_.tonesCut(at); }
    void ringBell() override { services_.ringBell(); }
    void programEnding(int /*status*/) override {
        status_.erase();
        services_.programEnding();
    }

  private:
    HostServices services_;
    StatusLine status_;
};
