#include "os/terminal/terminal_size.h"

#include <sys/ioctl.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t resized = 0;

extern "C" void noteResize(int) {
    resized = 1;
}

}  // namespace

TerminalGeometry terminalGeometry(int fd) {
    winsize size{};
    TerminalGeometry geometry;
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        geometry.columns = size.ws_col;
        geometry.rows = size.ws_row;
        geometry.widthPixels = size.ws_xpixel;
        geometry.heightPixels = size.ws_ypixel;
    }
    return geometry;
}

void watchTerminalSize() {
    struct sigaction action {};
    action.sa_handler = noteResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    // A stopped run is not told of resizes, and its screen was left: after a stop it looks
    // again and draws anew.
    sigaction(SIGCONT, &action, nullptr);
}

bool terminalResized() {
    if (resized == 0)
        return false;
    resized = 0;
    return true;
}
