#include "os/terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>

#include "devices/clock.h"
#include "devices/keyboard.h"
#include "devices/program_end.h"
#include "os/process/standard_streams.h"
#include "os/terminal/terminal_keys.h"
#include "os/terminal/terminal_state.h"

namespace {
// The keyboard is looked at no more often than this while the program polls it, up to
// some 100,000 times a second: a clock read costs no system call, a read does.
constexpr double readSeconds = 0.001;
// Before the terminal is given back, what it still sends is dropped until it has been
// quiet this long (and a paste begun has ended), for this long at most.
constexpr double quietSeconds = 0.1;
constexpr double longestDrainSeconds = 1.0;
// Room for a paste's worth of bytes a read: it comes at the terminal's speed.
constexpr std::size_t readBytes = 4096;
}  // namespace

bool terminalInForeground(int fd) {
    return fd >= 0 && isatty(fd) != 0 && tcgetpgrp(fd) == getpgrp();
}

struct TerminalKeyboard::Terminal {
    Terminal(int descriptor, const std::string& term) : fd(descriptor), keys(term) {}

    void start();
    void stop();
    void finish();
    void poll();
    bool awaitKey();
    // Reads what is there, decodes it and pushes the keys; true when one was pushed.
    bool readKeys();
    void drain();

    int fd;
    TerminalKeys keys;
    bool started = false;
    double nextRead = 0;
    double escapeDeadline = 0;  // when a lone Escape waiting becomes the Escape key
};

TerminalKeyboard::TerminalKeyboard(int fd, const std::string& term) {
    if (terminalInForeground(fd))
        terminal_ = std::make_unique<Terminal>(fd, term);
}

TerminalKeyboard::~TerminalKeyboard() = default;
TerminalKeyboard::TerminalKeyboard(TerminalKeyboard&&) noexcept = default;
TerminalKeyboard& TerminalKeyboard::operator=(TerminalKeyboard&&) noexcept = default;

void TerminalKeyboard::start() {
    if (terminal_)
        terminal_->start();
}

void TerminalKeyboard::stop() {
    if (terminal_)
        terminal_->stop();
}

void TerminalKeyboard::finish() {
    if (terminal_)
        terminal_->finish();
}

void TerminalKeyboard::poll() {
    if (terminal_)
        terminal_->poll();
}

bool TerminalKeyboard::awaitKey() {
    return terminal_ && terminal_->awaitKey();
}

void TerminalKeyboard::Terminal::start() {
    if (started)
        return;
    saveTerminalSettings(fd);
    useRawSettings(true);
    started = true;
}

void TerminalKeyboard::Terminal::stop() {
    if (!started)
        return;
    useRawSettings(false);
    started = false;
}

void TerminalKeyboard::Terminal::finish() {
    if (!started)
        return;
    drain();
    stop();
}

void TerminalKeyboard::Terminal::drain() {
    const double end = wallClock().now() + longestDrainSeconds;
    double quietEnd = wallClock().now() + quietSeconds;
    for (;;) {
        const double now = wallClock().now();
        const double until = keys.pasting() ? end : std::min(end, quietEnd);
        if (now >= until)
            return;
        pollfd input{fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(std::ceil((until - now) * 1000)));
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        if (ready < 0 || (input.revents & POLLIN) == 0)
            return;  // the terminal has gone
        char bytes[readBytes];
        const ssize_t length = read(fd, bytes, sizeof bytes);
        if (length <= 0)
            return;
        // Through the decoder, which knows whether a paste is still open; its keys dropped.
        keys.push({bytes, static_cast<std::size_t>(length)});
        while (!keys.nextKey().empty()) {
        }
        quietEnd = wallClock().now() + quietSeconds;
    }
}

bool TerminalKeyboard::Terminal::readKeys() {
    // Looked at first: a terminal that has gone reads as one where nothing was typed.
    pollfd input{fd, POLLIN, 0};
    const bool ready = ::poll(&input, 1, 0) > 0;
    if (ready && (input.revents & (POLLHUP | POLLERR)) != 0)
        hangUp();
    char bytes[readBytes];
    const ssize_t length = ready ? read(fd, bytes, sizeof bytes) : 0;
    if (length < 0 && terminalGone(fd, errno))
        hangUp();
    const double now = wallClock().now();
    if (length > 0) {
        keys.push({bytes, static_cast<std::size_t>(length)});
        // The wait for the rest of a sequence is a pause: it starts again with each read.
        if (keys.waiting())
            escapeDeadline = now + keys.waitMilliseconds() / 1000.0;
    }
    if (keys.waiting() && now >= escapeDeadline)
        keys.force();
    bool pushed = false;
    for (std::string key = keys.nextKey(); !key.empty(); key = keys.nextKey()) {
        // Ctrl+C and Ctrl+Z at a terminal mean what they mean to every terminal program:
        // stop now, and suspend the job (the whole process group, as the terminal would).
        if (key == "\x03") {
            raise(SIGINT);
            return true;
        }
        if (key == "\x1a") {
            kill(0, SIGTSTP);  // handled before kill returns: here again after fg
            continue;
        }
        pushKey(key);
        pushed = true;
    }
    return pushed;
}

void TerminalKeyboard::Terminal::poll() {
    if (!started)
        return;
    const double now = wallClock().now();
    if (now < nextRead)
        return;
    nextRead = now + readSeconds;
    readKeys();
}

bool TerminalKeyboard::Terminal::awaitKey() {
    start();
    for (;;) {
        if (readKeys() || endRequested())
            return true;
        int timeout = -1;  // until a byte comes or a signal interrupts
        if (keys.waiting()) {
            const double left = escapeDeadline - wallClock().now();
            timeout = left > 0 ? static_cast<int>(std::ceil(left * 1000)) : 0;
        }
        pollfd input{fd, POLLIN, 0};
        if (::poll(&input, 1, timeout) < 0)
            return true;  // a signal: the caller sees to it (an end, a resize) and waits again
        if ((input.revents & (POLLHUP | POLLERR)) != 0)
            hangUp();  // the terminal has gone: the run ends
        if ((input.revents & POLLNVAL) != 0)
            return false;  // no keys will come
    }
}
