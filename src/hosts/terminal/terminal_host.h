#pragma once

#include <optional>
#include <string>

#include "devices/host.h"
#include "hosts/host_services.h"
#include "os/terminal/terminal_picture.h"
#include "os/terminal/tmux.h"

// How the terminal host draws, and how fast it may send.
struct TerminalSettings {
    std::optional<PictureKind> kind;   // none: asked of the terminal
    std::optional<CellColors> colors;  // none: the terminal shows no colours, and no picture
    double bytesPerSecond = 64'000;
    // A terminal saver's run: the first key ends the program at once, leaving the screen
    // as it was (nothing said after the run either).
    bool lock = false;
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
    // The picture's kind asked of the terminal, in tmux through it where it lets images by.
    void makePicture();
    // Sends the screen as it is now when a picture is due.
    void presentIfDue(double now);
    // Where images pass through tmux, follows the pane when it moves in the terminal outside.
    void followPane(double now);
    void leavePictureScreen();
    // Where kitty's images pass through tmux: tmux clears only its own text, and kitty keeps
    // images until told, so those the picture placed go when it is drawn anew or left.
    // The line after the run when the budget held pictures back more than a second.
    std::string budgetAdvice() const;

    TerminalSettings settings_;
    std::optional<TerminalPicture> picture_;
    std::optional<TmuxPane> passingThrough_;  // the pane where images pass through tmux
    double nextPaneLook_ = 0;
    bool passthroughRefused_ = false;  // tmux kept images from the terminal
    std::uint64_t shownVersion_ = 0;
    double nextPicture_ = 0;
    bool onPictureScreen_ = false;
    bool noticeGiven_ = false;
    // The picture that waited longest for the budget, beyond a second: its bytes and wait.
    std::size_t heldBytes_ = 0;
    double heldSeconds_ = 0;
};
