#pragma once

#include <optional>

#include "devices/host.h"
#include "hosts/host_services.h"
#include "os/terminal/terminal_picture.h"

// How the terminal host draws, and how fast it may send.
struct TerminalSettings {
    std::optional<PictureKind> kind;   // none: asked of the terminal
    std::optional<CellColors> colors;  // none: the terminal shows no colours, and no picture
    double bytesPerSecond = 64'000;
};

// A run whose graphics screen is drawn in the terminal it was started from, on the
// terminal's alternate screen, at the pace of the machine of its day; the text screens on
// the console as in every run without a window.
class TerminalHost : public HostServices {
  public:
    TerminalHost(HostServices services, TerminalSettings settings);

    void sleepUntil(double deadline) override;
    void graphicsEntered() override;
    void graphicsLeaving() override;
    void pollInput() override;
    bool awaitKey() override;
    void programEnding(int status) override;

  private:
    // Sends the screen as it is now when a picture is due.
    void presentIfDue(double now);
    void leavePictureScreen();

    TerminalSettings settings_;
    std::optional<TerminalPicture> picture_;
    std::uint64_t shownVersion_ = 0;
    double nextPicture_ = 0;
    bool onPictureScreen_ = false;
    bool noticeGiven_ = false;
};
