// Starts a program and prints how long it took, from its exec to the server mapping its
// first top-level window, in milliseconds; then ends it. Used by bench.sh, once on each
// fresh Xvfb:
//   quelix_map_time PROGRAM [ARGUMENTS...]
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts the command; returns once it has exec'd (its end of a close-on-exec pipe closed),
// with the time of that moment, or with the child's end when the exec failed.
pid_t startCommand(char** command, Clock::time_point& execed) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(command[0], command);
        const char failed = 1;
        (void)!write(pipeEnds[1], &failed, 1);
        _exit(127);
    }
    close(pipeEnds[1]);
    char failed = 0;
    const bool started = child > 0 && read(pipeEnds[0], &failed, 1) == 0;
    execed = Clock::now();
    close(pipeEnds[0]);
    if (child > 0 && !started) {
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// The time from the exec to the first MapNotify of a child of the root window, or a
// negative number when none came within ten seconds.
double timeToMap(Display* display, char** command) {
    Clock::time_point start;
    const pid_t child = startCommand(command, start);
    if (child < 0)
        return -1;
    double mapped = -1;
    const int fd = ConnectionNumber(display);
    while (mapped < 0 && secondsSince(start) < 10) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && mapped < 0)
                mapped = secondsSince(start);
        }
        if (mapped >= 0)
            break;
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait{0, 1000};
        select(fd + 1, &read, nullptr, nullptr, &wait);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return mapped;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: no display\n", argv[0]);
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);  // selected before the program starts
    const double mapped = timeToMap(display, argv + 1);
    if (mapped < 0) {
        std::fprintf(stderr, "%s: %s mapped no window\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%.2f\n", mapped * 1e3);
}
