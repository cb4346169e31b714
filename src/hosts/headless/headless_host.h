#pragma once

#include <utility>

#include "devices/clock.h"
#include "devices/frames.h"
#include "hosts/host_services.h"
#include "os/terminal/status_line.h"

// A run without a window: the graphics screen is seen only in the snapshot and the
// recording, the text screen on the console; its progress, if asked, on a status line.
class HeadlessHost : public HostServices {
  public:
    explicit HeadlessHost(HostServices services, StatusLine status = {})
        : HostServices(std::move(services)), status_(status) {}

    void graphicsLeaving() override {
        status_.erase();
        HostServices::graphicsLeaving();
    }
    void textChanged(const TextChange& change) override {
        status_.erase();
        HostServices::textChanged(change);
    }
    void pollInput() override {
        HostServices::pollInput();
        status_.update(framesRun(), wallClock().now());
    }
    void programEnding(int status) override {
        status_.erase();
        HostServices::programEnding(status);
    }

  private:
    StatusLine status_;
};
