#include "hosts/x11/x11_watch.h"

#include "devices/program_end.h"
#include "parts/text/printable.h"

namespace {

enum class Loss { none, windowDestroyed, connectionBroken };

Display* watchedDisplay = nullptr;
Window watchedWindow = 0;
Loss loss = Loss::none;
bool lossEndsRun = false;
bool closing = false;
XErrorHandler earlierErrorHandler = nullptr;

void lose(Loss how) {
    if (loss != Loss::none)
        return;
    loss = how;
    // An end already asked for keeps its status: a screen saver ends its hack with SIGTERM
    // and destroys the window at once after.
    if (endRequested())
        return;
    lossEndsRun = true;
    requestEnd(1);
}

// Requests on a window that is gone fail, on SDL's second connection too (it wakes a
// waiting thread with an event sent to the window); once it is gone SDL's go on failing
// until the end, and are let be. Any other error is reported as before.
int onError(Display* display, XErrorEvent* error) {
    const bool aboutTheWindow =
        error->resourceid == watchedWindow &&
        (error->error_code == BadWindow || error->error_code == BadDrawable);
    if (aboutTheWindow && closing)
        return 0;  // the program's own closing of its window
    if (aboutTheWindow)
        lose(Loss::windowDestroyed);
    if (loss != Loss::none)
        return 0;
    return earlierErrorHandler != nullptr ? earlierErrorHandler(display, error) : 0;
}

int onIOError(Display* /*display*/) {
    lose(Loss::connectionBroken);
    return 0;
}

// Returning, instead of exiting as Xlib's own does, makes every later call on the display
// fail at once.
void onIOErrorExit(Display* /*display*/, void* /*data*/) {}

// The connection may break before the window is watched. As it may go in a message.
std::string displayName() {
    if (watchedDisplay != nullptr)
        return printable(DisplayString(watchedDisplay));
    const char* name = XDisplayName(nullptr);
    return name != nullptr ? printable(name) : "";
}

}  // namespace

void takeX11Errors() {
    earlierErrorHandler = XSetErrorHandler(onError);
    XSetIOErrorHandler(onIOError);
}

void watchX11Window(Display* display, Window window) {
    watchedDisplay = display;
    watchedWindow = window;
    XSetIOErrorExitHandler(display, onIOErrorExit, nullptr);
}

void closingX11Window() {
    closing = true;
}

void noteX11Event(const XEvent& event) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == watchedWindow)
        lose(Loss::windowDestroyed);
}

bool x11WindowLost() {
    return loss != Loss::none;
}

bool x11ConnectionLost() {
    return loss == Loss::connectionBroken;
}

bool x11LossEndsRun() {
    return lossEndsRun;
}

std::optional<std::string> x11LossReport() {
    if (!lossEndsRun)
        return std::nullopt;
    switch (loss) {
        case Loss::windowDestroyed:
            return "the window was destroyed by another program; to end the run, press a key "
                   "or close the window";
        case Loss::connectionBroken:
            return "the connection to the X display " + displayName() +
                   " was lost (the server ended or closed it); check the display, or use "
                   "--headless to run without one";
        case Loss::none:
            break;
    }
    return std::nullopt;
}
