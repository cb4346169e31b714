#include "hosts/terminal/terminal_host.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "devices/clock.h"
#include "devices/display.h"
#include "devices/keyboard.h"
#include "devices/program_end.h"
#include "os/process/sleep.h"
#include "os/process/standard_streams.h"
#include "os/terminal/terminal_keyboard.h"
#include "os/terminal/terminal_kind.h"
#include "os/terminal/terminal_size.h"
#include "os/terminal/terminal_state.h"

namespace {

// The most pictures a second worth sending: the eye sees no more in a terminal.
constexpr double shortestPictureSeconds = 1.0 / 20;
// How often a pane that images pass through is looked for in the terminal outside: a pane
// moves without a resize when another's or the status line's place changes.
constexpr double paneLookSeconds = 1.0;

void send(std::string_view bytes) {
    int error = writeOutput(stdout, bytes);
    if (error == 0)
        error = flushOutput(stdout);
    endOnOutputError(error);
}

bool itermByEnvironment() {
    const char* program = std::getenv("TERM_PROGRAM");
    const char* terminal = std::getenv("LC_TERMINAL");
    return (program != nullptr && std::string_view(program) == "iTerm.app") ||
           (terminal != nullptr && std::string_view(terminal) == "iTerm2");
}

}  // namespace

TerminalHost::TerminalHost(HostServices services, TerminalSettings settings)
    : HostServices(std::move(services)), settings_(settings) {
    watchTerminalSize();
}

void TerminalHost::sleepUntil(double deadline) {
    for (;;) {
        const double now = wallClock().now();
        presentIfDue(now);
        if (now >= deadline)
            return;
        double wake = deadline;
        // Awake for the next picture when one is waiting, else as often to see a resize.
        if (onPictureScreen_) {
            wake = std::min(wake, displayVersion() != shownVersion_ ? nextPicture_
                                                                    : now + shortestPictureSeconds);
        }
        sleepOnWallClock(wake);
    }
}

void TerminalHost::graphicsEntered() {
    HostServices::graphicsEntered();
    if (!settings_.colors) {
        if (!noticeGiven_) {
            std::fputs(
                "quelix: the picture needs a terminal with colours; the run goes on "
                "without it, as with --headless\n",
                stderr);
        }
        noticeGiven_ = true;
        return;
    }
    if (!picture_)
        makePicture();
    noteAlternateScreen(true);
    noteCursorHidden(true);
    send("\x1b[?1049h\x1b[?25l");
    onPictureScreen_ = true;
    picture_->resize(terminalGeometry(STDOUT_FILENO));
    shownVersion_ = displayVersion() - 1;  // the first picture is always sent
    nextPicture_ = 0;
}

void TerminalHost::makePicture() {
    const std::optional<TmuxPane> pane = askTmux();
    const bool throughTmux = pane && pane->passthrough;
    const TerminalRoute route = !pane         ? TerminalRoute::direct
                                : throughTmux ? TerminalRoute::tmuxPassthrough
                                              : TerminalRoute::tmux;
    // A background job asks nothing: the answer would reach the shell as typed text.
    const TerminalAbilities abilities =
        terminalInForeground(STDIN_FILENO)
            ? askTerminal(STDIN_FILENO, STDOUT_FILENO, itermByEnvironment(), route)
            : TerminalAbilities{};
    PictureKind kind = settings_.kind.value_or(abilities.pictures);
    // Where tmux keeps images from the terminal, the figure is in symbols; when a
    // terminal shows the pane (one that tmux keeps them from cannot be asked whether it
    // draws them), the run's end says how to let them by, unless symbols were asked for.
    if (pane && !pane->passthrough) {
        kind = PictureKind::symbols;
        passthroughRefused_ = pane->shown && settings_.kind != PictureKind::symbols;
    }
    picture_.emplace(kind, *settings_.colors, abilities.synchronizedOutput);
    if (throughTmux && kind != PictureKind::symbols) {
        passingThrough_ = pane;
        picture_->placeInPane(pane->offset);
    }
}

void TerminalHost::followPane(double now) {
    if (!passingThrough_ || now < nextPaneLook_)
        return;
    nextPaneLook_ = now + paneLookSeconds;
    const std::optional<TmuxPane> pane = askTmux();
    if (!pane)
        return;
    const bool moved = pane->offset != passingThrough_->offset;
    // Out of view its images went nowhere, and tmux drew the pane without them on its way
    // back: the picture is drawn whole again.
    const bool backInView = pane->visible && !passingThrough_->visible;
    passingThrough_ = pane;
    if (!moved && !backInView)
        return;
    send(picture_->erase());
    picture_->placeInPane(pane->offset);
    shownVersion_ = displayVersion() - 1;
    nextPicture_ = 0;
}

void TerminalHost::graphicsLeaving() {
    HostServices::graphicsLeaving();
    leavePictureScreen();
}

void TerminalHost::leavePictureScreen() {
    if (!onPictureScreen_)
        return;
    onPictureScreen_ = false;
    send(picture_->erase());
    send("\x1b[0m\x1b[?1049l\x1b[?25h");
    noteAlternateScreen(false);
    noteCursorHidden(false);
}

void TerminalHost::presentIfDue(double now) {
    if (!onPictureScreen_)
        return;
    // A resize is followed at once, whatever the budget: the picture on screen is wrong.
    if (terminalResized()) {
        send(picture_->erase());
        picture_->resize(terminalGeometry(STDOUT_FILENO));
        shownVersion_ = displayVersion() - 1;
        nextPicture_ = 0;
        nextPaneLook_ = 0;  // a pane resized has often moved too
    }
    followPane(now);
    // tmux passes on no images of a pane out of view: none is sent until it is back.
    if (passingThrough_ && !passingThrough_->visible)
        return;
    // A background job's picture would land over the shell's: it waits for the foreground.
    if (now < nextPicture_ || displayVersion() == shownVersion_ || !streamShown(STDOUT_FILENO))
        return;
    shownVersion_ = displayVersion();
    const std::string bytes = picture_->update(framebuffer(), palette());
    send(bytes);
    // A slow terminal holds the write back: the next picture waits as long again, and
    // never sooner than the byte budget allows.
    const double after = wallClock().now();
    const double budgetSeconds = static_cast<double>(bytes.size()) / settings_.bytesPerSecond;
    nextPicture_ = after + std::max({shortestPictureSeconds, budgetSeconds, after - now});
    if (budgetSeconds > 1 && budgetSeconds > after - now && budgetSeconds > heldSeconds_) {
        heldSeconds_ = budgetSeconds;
        heldBytes_ = bytes.size();
    }
}

std::string TerminalHost::budgetAdvice() const {
    if (heldSeconds_ <= 1)
        return {};
    // The rate at which the largest picture held back goes within a second.
    const double kilobytes = std::ceil(static_cast<double>(heldBytes_) / 1000);
    char line[256];
    std::snprintf(line, sizeof line,
                  "pictures waited up to %.1f s for the terminal's budget of %.0f KB a "
                  "second; --terminal-rate %.0f sends them within a second, more moves "
                  "smoother",
                  heldSeconds_, settings_.bytesPerSecond / 1000, kilobytes);
    return line;
}

void TerminalHost::pollInput() {
    HostServices::pollInput();
    // A saver's run ends at the first key, which the program never sees.
    if (settings_.lock && keyWaiting()) {
        requestEnd(0);
        return;
    }
    presentIfDue(wallClock().now());
}

bool TerminalHost::awaitKey() {
    if (inGraphicsMode()) {
        nextPicture_ = 0;  // the frozen picture is shown whole, whatever the budget
        presentIfDue(wallClock().now());
    }
    return HostServices::awaitKey();
}

void TerminalHost::programEnding(int status) {
    leavePictureScreen();
    // Said once the terminal is restored; a saver's run leaves the screen as it was.
    if (!settings_.lock) {
        if (passthroughRefused_)
            sayAtEnd(passthroughAdvice);
        if (const std::string advice = budgetAdvice(); !advice.empty())
            sayAtEnd(advice);
    }
    HostServices::programEnding(status);
}
