// Closes a window from another X client. Usage: close_window [--destroy] WINDOW_ID
// Plain: asks it to close as a window manager does when its close button is pressed, with
// a WM_DELETE_WINDOW message. --destroy: destroys it outright, as a rogue client could.
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace {

Status askToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, window, False, NoEventMask, &event);
}

}  // namespace

int main(int argc, char** argv) {
    const bool destroy = argc == 3 && std::strcmp(argv[1], "--destroy") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || argc != (destroy ? 3 : 2))
        return 2;
    const Window window = std::strtoul(argv[argc - 1], nullptr, 0);
    Status done = 1;
    if (destroy) {
        XDestroyWindow(display, window);
    } else {
        done = askToClose(display, window);
    }
    XSync(display, False);  // an error about the window would end this client with status 1
    XCloseDisplay(display);
    return done != 0 ? 0 : 1;
}
