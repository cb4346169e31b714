#include "os/terminal/terminal_state.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string_view>

#include "os/process/signal_registry.h"

namespace {

// Written by the run, read by signal handlers: plain data set before the flags that
// announce it.
termios found{};
termios raw{};
volatile std::sig_atomic_t keyboardFd = -1;
volatile std::sig_atomic_t rawInUse = 0;
volatile std::sig_atomic_t outputTerminal = 0;
volatile std::sig_atomic_t cursorHidden = 0;
volatile std::sig_atomic_t alternateScreen = 0;

void writeTo(int fd, std::string_view text) {
    [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
}

void writeOut(const char* text, std::size_t length) {
    writeTo(STDOUT_FILENO, {text, length});
}

// While the run reads keys, the terminal marks a paste's start and end (bracketed paste),
// so that a paste is one key, not all it holds. Told through the keyboard's own terminal,
// which standard output need not be.
void useRaw() {
    tcsetattr(keyboardFd, TCSANOW, &raw);
    writeTo(keyboardFd, "\x1b[?2004h");
}

// The settings as found, at once, and the keys typed but not read dropped. Not TCSAFLUSH:
// it first waits for the output to drain, and a signal meanwhile leaves the settings raw.
void putBackFound() {
    writeTo(keyboardFd, "\x1b[?2004l");
    tcsetattr(keyboardFd, TCSANOW, &found);
    tcflush(keyboardFd, TCIFLUSH);
}

// The signal handlers put the terminal back before the run ends or stops, and take it
// again when the run goes on.
[[maybe_unused]] const bool restorerRegistered = [] {
    signalRegistry().addRestorer(restoreTerminalNow, resumeTerminalNow, terminalHeldElsewhere);
    return true;
}();

}  // namespace

void saveTerminalSettings(int fd) {
    if (keyboardFd >= 0 || tcgetattr(fd, &found) != 0)
        return;
    raw = found;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 0;  // a read returns at once, with what is there
    raw.c_cc[VTIME] = 0;
    keyboardFd = fd;
}

void useRawSettings(bool use) {
    if (keyboardFd < 0)
        return;
    rawInUse = use ? 1 : 0;
    if (use) {
        useRaw();
    } else {
        putBackFound();
    }
}

void noteOutputTerminal(bool terminal) {
    outputTerminal = terminal ? 1 : 0;
}

void noteCursorHidden(bool hidden) {
    cursorHidden = hidden ? 1 : 0;
}

void noteAlternateScreen(bool shown) {
    alternateScreen = shown ? 1 : 0;
}

void restoreTerminalNow() {
    if (keyboardFd >= 0)
        putBackFound();
    static constexpr char leaveAlternate[] = "\x1b[?1049l";
    if (outputTerminal != 0 && alternateScreen != 0)
        writeOut(leaveAlternate, sizeof leaveAlternate - 1);
    static constexpr char reset[] = "\x1b[0m\x1b[?25h";
    if (outputTerminal != 0)
        writeOut(reset, sizeof reset - 1);
}

void resumeTerminalNow() {
    if (keyboardFd >= 0 && rawInUse != 0)
        useRaw();
    static constexpr char enterAlternate[] = "\x1b[?1049h";
    if (outputTerminal != 0 && alternateScreen != 0)
        writeOut(enterAlternate, sizeof enterAlternate - 1);
    static constexpr char hide[] = "\x1b[?25l";
    if (outputTerminal != 0 && cursorHidden != 0)
        writeOut(hide, sizeof hide - 1);
}

bool terminalHeldElsewhere() {
    int fd = -1;
    if (keyboardFd >= 0 && rawInUse != 0) {
        fd = keyboardFd;
    } else if (outputTerminal != 0 && alternateScreen != 0) {
        fd = STDOUT_FILENO;
    }
    const pid_t foreground = fd >= 0 ? tcgetpgrp(fd) : -1;
    return foreground != -1 && foreground != getpgrp();
}
