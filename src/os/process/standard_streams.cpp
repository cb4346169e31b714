#include "os/process/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "devices/program_end.h"
#include "os/process/signal_registry.h"

namespace {

constexpr int streams[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
// Which standard streams were on a terminal when the run started, and still are.
bool onTerminal[3] = {};

bool wasTerminal(int fd) {
    return fd >= 0 && fd < 3 && onTerminal[fd];
}

}  // namespace

void guardStandardStreams() {
    for (int fd : streams) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd) {
                dup2(held, fd);
                close(held);
            }
        }
        onTerminal[fd] = isatty(fd) != 0;
    }
    std::signal(SIGPIPE, SIG_IGN);
}

bool streamShown(int fd) {
    if (!wasTerminal(fd))
        return true;
    // -1: not this run's controlling terminal (no jobs there), or gone (its write says so).
    const pid_t foreground = tcgetpgrp(fd);
    return foreground == -1 || foreground == getpgrp();
}

bool terminalGone(int fd, int error) {
    return (error == EIO || error == ENXIO) && wasTerminal(fd);
}

void hangUp() {
    const int nothing = open("/dev/null", O_RDWR);
    for (int fd : streams) {
        if (onTerminal[fd] && nothing >= 0)
            dup2(nothing, fd);
        onTerminal[fd] = false;
    }
    if (nothing > STDERR_FILENO)
        close(nothing);
    if (!endRequested())
        requestEnd(128 + SIGHUP);
}

namespace {

// What a failed write or flush to out gives: its error, or 0 once its terminal has gone.
int failure(std::FILE* out) {
    const int error = errno != 0 ? errno : EIO;
    if (!terminalGone(fileno(out), error))
        return error;
    hangUp();
    return 0;
}

}  // namespace

int writeOutput(std::FILE* out, std::string_view text) {
    if (!streamShown(fileno(out)))
        return 0;
    errno = 0;
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() ? 0 : failure(out);
}

int flushOutput(std::FILE* out) {
    if (!streamShown(fileno(out)))
        return 0;
    errno = 0;
    return std::fflush(out) == 0 ? 0 : failure(out);
}

void endOnOutputError(int error) {
    if (error == 0 || error == EPIPE)
        return;
    std::fprintf(stderr, "quelix: cannot write to standard output (%s); check where it goes\n",
                 std::strerror(error));
    signalRegistry().cleanUp();  // a named temporary file would outlive the exit
    exitProcess(1);
}
