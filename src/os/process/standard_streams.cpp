#include "os/process/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "os/files/output_file.h"
#include "platform/program_end.h"

void guardStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd) {
                dup2(held, fd);
                close(held);
            }
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int writeOutput(std::FILE* out, std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size())
        return 0;
    return errno != 0 ? errno : EIO;
}

int flushOutput(std::FILE* out) {
    errno = 0;
    if (std::fflush(out) == 0)
        return 0;
    return errno != 0 ? errno : EIO;
}

void endOnOutputError(int error) {
    if (error == 0 || error == EPIPE)
        return;
    std::fprintf(stderr, "quelix: cannot write to standard output (%s); check where it goes\n",
                 std::strerror(error));
    removeUnfinishedOutput();  // a named temporary file would outlive the exit
    exitProcess(1);
}
