// Starts a program and prints how long it took, from the start to the server mapping its
// first top-level window, in milliseconds; then ends it. Used by bench.sh under Xvfb:
//   quelix_map_time ROUNDS PROGRAM [ARGUMENTS...]
// prints the best of ROUNDS starts.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time to the first MapNotify of a child of the root window, or a negative number
// when none came within ten seconds.
double timeToMap(Display* display, char** command) {
    XSync(display, True);  // events of earlier rounds are dropped
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROUNDS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: no display\n", argv[0]);
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const int rounds = std::max(1, std::atoi(argv[1]));
    double best = -1;
    for (int r = 0; r < rounds; ++r) {
        const double mapped = timeToMap(display, argv + 2);
        if (mapped < 0) {
            std::fprintf(stderr, "%s: %s mapped no window\n", argv[0], argv[2]);
            return 1;
        }
        best = best < 0 ? mapped : std::min(best, mapped);
        usleep(200000);  // the server settles after the program's end
    }
    std::printf("%.1f\n", best * 1e3);
}
