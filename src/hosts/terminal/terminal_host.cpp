#include "hosts/terminal/terminal_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "devices/clock.h"
#include "devices/display.h"
#include "os/process/sleep.h"
#include "os/process/standard_streams.h"
#include "os/terminal/terminal_keyboard.h"
#include "os/terminal/terminal_kind.h"
#include "os/terminal/terminal_size.h"
#include "os/terminal/terminal_state.h"

namespace {

// The most pictures a second worth sending: the eye sees no more in a terminal.
constexpr double shortestPictureSeconds = 1.0 / 20;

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
    if (!picture_) {
        // A background job asks nothing: the answer would reach the shell as typed text.
        const TerminalAbilities abilities =
            terminalInForeground(STDIN_FILENO)
                ? askTerminal(STDIN_FILENO, STDOUT_FILENO, itermByEnvironment())
                : TerminalAbilities{};
        picture_.emplace(settings_.kind.value_or(abilities.pictures), *settings_.colors,
                         abilities.synchronizedOutput);
    }
    noteAlternateScreen(true);
    noteCursorHidden(true);
    send("\x1b[?1049h\x1b[?25l");
    onPictureScreen_ = true;
    picture_->resize(terminalGeometry(STDOUT_FILENO));
    shownVersion_ = displayVersion() - 1;  // the first picture is always sent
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
    send("\x1b[0m\x1b[?1049l\x1b[?25h");
    noteAlternateScreen(false);
    noteCursorHidden(false);
}

void TerminalHost::presentIfDue(double now) {
    if (!onPictureScreen_)
        return;
    // A resize is followed at once, whatever the budget: the picture on screen is wrong.
    if (terminalResized()) {
        picture_->resize(terminalGeometry(STDOUT_FILENO));
        shownVersion_ = displayVersion() - 1;
        nextPicture_ = 0;
    }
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
}

void TerminalHost::pollInput() {
    HostServices::pollInput();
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
    HostServices::programEnding(status);
}
