/*
 * Runs the program in an X11 window of its own, taking its keys and showing its picture. open()
 * connects, picks size and place, creates and maps the window, then makes the presenter and key
 * reader that the later calls use without checking. After that the window loop drives it: wait()
 * sleeps on the connection, pump() drains events into handle(), and present() draws when changed()
 * says so. Size, cursor and fullscreen state are shared between handle() and toggleFullscreen().
 * Once the connection is lost, pump(), wait() and programEnding() keep away from Xlib.
 */
#include "hosts/x11/window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "devices/display.h"
#include "devices/program_end.h"
#include "hosts/window_services.h"
#include "hosts/x11/key_reader.h"
#include "hosts/x11/x11_geometry.h"
#include "hosts/x11/x11_picture.h"
#include "hosts/x11/x11_presenter.h"
#include "hosts/x11/x11_watch.h"
#include "os/process/sleep.h"
#include "parts/picture/window_loop.h"
#include "parts/text/printable.h"

namespace {

// The atoms the window uses, interned together in one request.
enum Name : std::size_t {
    // The order must match atomNames: XInternAtoms fills atoms_ by position, and atom() indexes it
    // with these values. nameCount stays last, as it sizes both arrays.
    wmProtocols,
    wmDeleteWindow,
    netWmPing,
    netWmName,
    utf8String,
    netWmPid,
    netWmWindowType,
    netWmWindowTypeNormal,
    netWmBypassCompositor,
    netWmState,
    netWmStateFullscreen,
    netWorkarea,
    netSupported,
    netSupportingWmCheck,
    nameCount
};
constexpr std::array<const char*, nameCount> atomNames = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_PING",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_BYPASS_COMPOSITOR",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WORKAREA",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
};

constexpr char title[] = "Quelix";

// A property of 32-bit items (which Xlib gives as longs); none when it is not set.
std::vector<unsigned long> longsOf(Display* display, Window window, Atom name, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The format is checked before the cast: only 32-bit items arrive as an array of longs, while
    // 8-bit or 16-bit data would be read past its end.
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

class X11WindowHost : public WindowServices {
  public:
    X11WindowHost(HostServices services, WindowSettings settings)
        : WindowServices(std::move(services)), settings_(settings) {}

    void programEnding(int status) override;

  private:
    void open() override;
    bool readsKeys() const override { return true; }
    // The window loop's calls.
    void pump() override;
    bool changed() const override;
    void present() override;
    bool wait(double seconds) override;

    Atom atom(Name name) const { return atoms_[name]; }
    void openDisplay();
    // The desktop's area without its panels, where the window's factor must fit.
    Rectangle workArea() const;
    bool managerDoesFullscreen() const;
    void describe(int minimumWidth, int minimumHeight);
    void handle(XEvent& event);
    void toggleFullscreen();
    void showCursor(bool shown);

    // The fullscreen flag follows each toggle, so it holds the state last asked for, not one the
    // window manager has confirmed.
    WindowSettings settings_;
    Display* display_ = nullptr;
    Window root_ = 0;
    Window window_ = 0;
    std::array<Atom, nameCount> atoms_{};
    int screenWidth_ = 0;  // the X screen's, in pixels
    int screenHeight_ = 0;
    // Changed only by open() and by ConfigureNotify, so present() draws at the size the server
    // last reported.
    int width_ = 0;  // the window's
    int height_ = 0;
    // Where the window goes back to from fullscreen without a window manager.
    Rectangle windowed_{};
    bool managedFullscreen_ = false;  // a window manager makes windows fullscreen
    // Made on first hiding and kept for later toggles; None until then.
    Cursor blank_ = None;
    std::unique_ptr<X11Presenter> presenter_;
    std::unique_ptr<KeyReader> keys_;
};

void X11WindowHost::openDisplay() {
    takeX11Errors();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        fatalError("cannot open a window on the X display " + printable(XDisplayName(nullptr)) +
                   " (it does not answer); check DISPLAY, use --terminal to draw in this "
                   "terminal, or --headless to run without one");
    }
    // One round trip for all the names. False makes the server create those it lacks, so a name no
    // other client uses still gets a valid atom to compare with.
    XInternAtoms(display_, const_cast<char**>(atomNames.data()), nameCount, False, atoms_.data());
    root_ = DefaultRootWindow(display_);
}

void X11WindowHost::open() {
    stopKeyboard();  // the window takes the keys: Ctrl+C at the terminal is a signal again
    openDisplay();
    XWindowAttributes screen{};
    XGetWindowAttributes(display_, root_, &screen);
    std::string refusal;
    const auto format = X11Picture::formatOf(display_, screen, refusal);
    if (!format) {
        fatalError("the X display " + printable(DisplayString(display_)) + " shows " + refusal +
                   ", which quelix cannot draw on; it draws in true colour of depth 15, 16, "
                   "24, 30 or 32");
    }
    screenWidth_ = screen.width;
    screenHeight_ = screen.height;
    const Rectangle desktop = workArea();
    const int factor = chosenFactor(settings_.scale, desktop.width, desktop.height);
    const int width = screenWidth * factor;
    const int height = screenHeight * factor;
    // Centred on the whole X screen, though the factor was chosen for the work area: a window 1280
    // wide on a screen of 1920 starts at x = 320.
    windowed_ = {(screenWidth_ - width) / 2, (screenHeight_ - height) / 2, width, height};
    managedFullscreen_ = managerDoesFullscreen();
    // Without a manager to enlarge it, a fullscreen window is created over the whole screen. With
    // one it starts at its windowed size, which gives the manager a size to return to.
    const Rectangle place = settings_.fullscreen && !managedFullscreen_
                                ? Rectangle{0, 0, screenWidth_, screenHeight_}
                                : windowed_;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = format->pixel(0);
    attributes.backing_store = WhenMapped;
    // ClientMessage and MappingNotify arrive without being selected. StructureNotifyMask is what
    // brings the ConfigureNotify events that keep width_ and height_ right.
    attributes.event_mask =
        KeyPressMask | KeyReleaseMask | ExposureMask | StructureNotifyMask | FocusChangeMask;
    window_ = XCreateWindow(display_, root_, place.x, place.y, static_cast<unsigned>(place.width),
                            static_cast<unsigned>(place.height), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    // Set from the request, so a first ConfigureNotify with the same size counts as no change.
    width_ = place.width;
    height_ = place.height;
    describe(screenWidth, screenHeight);
    // Before mapping, the state is set as a property that the manager reads when the window
    // appears. Once mapped, it has to be asked for by message, as toggleFullscreen() does.
    if (settings_.fullscreen && managedFullscreen_) {
        const Atom state = atom(netWmStateFullscreen);
        XChangeProperty(display_, window_, atom(netWmState), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&state), 1);
    }
    watchX11Window(display_, window_);
    showCursor(!settings_.fullscreen);
    XMapRaised(display_, window_);
    XFlush(display_);
    // What waits for the server's replies comes after the window is on its way.
    presenter_ = std::make_unique<X11Presenter>(display_, window_, screen, *format);
    keys_ = std::make_unique<KeyReader>(display_, window_);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display_, True, &detectable);  // else KeyReader tells repeats
    loop().showsAtRefresh(commonRefreshSeconds);
    shown().windowChanged();
}

Rectangle X11WindowHost::workArea() const {
    // The property holds x, y, width and height for each desktop, and the first four values are
    // used. With 0, 27, 1920, 1053 the result is 1920 by 1053 at 0, 0; the offset is dropped, as
    // open() needs only the size.
    const auto area = longsOf(display_, root_, atom(netWorkarea), XA_CARDINAL);
    if (area.size() >= 4 && area[2] > 0 && area[3] > 0)
        return {0, 0, static_cast<int>(area[2]), static_cast<int>(area[3])};
    return {0, 0, screenWidth_, screenHeight_};
}

// A window manager that says it makes windows fullscreen (EWMH); with none, the window
// covers the screen itself.
bool X11WindowHost::managerDoesFullscreen() const {
    if (longsOf(display_, root_, atom(netSupportingWmCheck), XA_WINDOW).empty())
        return false;
    for (unsigned long supported : longsOf(display_, root_, atom(netSupported), XA_ATOM)) {
        if (supported == atom(netWmStateFullscreen))
            return true;
    }
    return false;
}

// What the window manager and the desktop read: the title, the class, the smallest size,
// the close button and the answer to pings, the process.
void X11WindowHost::describe(int minimumWidth, int minimumHeight) {
    char* name = const_cast<char*>(title);
    XTextProperty text{};
    // The text is allocated by Xlib and freed below, after XSetWMProperties has used it as both
    // window name and icon name.
    XStringListToTextProperty(&name, 1, &text);
    XSizeHints size{};
    size.flags = PPosition | PSize | PMinSize;
    size.min_width = minimumWidth;
    size.min_height = minimumHeight;
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    char className[] = "quelix";
    XClassHint classHint{className, className};
    XSetWMProperties(display_, window_, &text, &text, nullptr, 0, &size, &hints, &classHint);
    XFree(text.value);
    // The length leaves out the closing zero: sizeof title is 7, so 6 bytes are sent.
    XChangeProperty(display_, window_, atom(netWmName), atom(utf8String), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), sizeof title - 1);
    // Naming a protocol here promises to answer it; handle() does so for both.
    std::array<Atom, 2> protocols{atom(wmDeleteWindow), atom(netWmPing)};
    XSetWMProtocols(display_, window_, protocols.data(), protocols.size());
    // A long, not a pid_t, because Xlib reads 32-bit property items from an array of longs, even
    // where a long has 64 bits.
    const long pid = getpid();
    XChangeProperty(display_, window_, atom(netWmPid), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    const Atom normal = atom(netWmWindowTypeNormal);
    XChangeProperty(display_, window_, atom(netWmWindowType), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&normal), 1);
    const long bypass = 1;  // the compositor may show the window directly
    XChangeProperty(display_, window_, atom(netWmBypassCompositor), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&bypass), 1);
}

void X11WindowHost::programEnding(int status) {
    HostServices::programEnding(status);
    // Closing waits for replies, which never come on a connection that is gone.
    if (display_ != nullptr && !x11ConnectionLost()) {
        closingX11Window();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    // Asked for even when the closing above was skipped, since that is when there is a loss to
    // tell of.
    if (const auto loss = x11LossReport())
        std::fprintf(stderr, "quelix: %s\n", loss->c_str());
}

void X11WindowHost::pump() {
    // The connection is checked again on every round, as it can be lost while events are being
    // read or handled.
    while (!x11ConnectionLost() && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
}

// A lost window shows nothing more.
bool X11WindowHost::changed() const {
    return !x11WindowLost() && shown().changed();
}

void X11WindowHost::present() {
    if (presenter_->show(shown().next(), width_, height_))
        XFlush(display_);
}

// Waits on the connection: an event, or a signal, ends the wait.
bool X11WindowHost::wait(double seconds) {
    if (x11ConnectionLost()) {
        // Sleeping keeps the loop's pace; polling a dead connection would return at once and spin.
        sleepFor(seconds);
        return false;
    }
    // Events Xlib has already read into its queue would not wake ppoll, so they are looked for
    // first. XPending also flushes requests still waiting to be sent.
    if (XPending(display_) > 0)
        return true;
    if (seconds <= 0)
        return false;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    // Nanoseconds must stay below one second, so the time is split: 1.25 becomes 1 s and 250000000
    // ns.
    const double whole = std::floor(seconds);
    const timespec timeout{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    ppoll(&connection, 1, &timeout, nullptr);
    // Readable data may be only a reply or an error, so the queue decides the answer, not ppoll's
    // result.
    return !x11ConnectionLost() && XPending(display_) > 0;
}

void X11WindowHost::handle(XEvent& event) {
    // Comes before the filter, so that events the key reader keeps for itself are noted too.
    noteX11Event(event);
    if (keys_->filtered(event))
        return;
    switch (event.type) {
        case ClientMessage:
            if (event.xclient.message_type != atom(wmProtocols))
                break;
            if (static_cast<Atom>(event.xclient.data.l[0]) == atom(wmDeleteWindow))
                requestEnd(0);  // at the next frame boundary, so the snapshot shows a whole frame
            if (static_cast<Atom>(event.xclient.data.l[0]) == atom(netWmPing)) {
                event.xclient.window = root_;  // alive: the ping goes back to the manager
                XSendEvent(display_, root_, False,
                           SubstructureNotifyMask | SubstructureRedirectMask, &event);
            }
            break;
        case KeyPress: {
            const ReadKey read = keys_->pressed(event.xkey);
            if (read.altEnter)
                toggleFullscreen();
            loop().pushKey(read.key);
            // Each code becomes a key string of its own: two typed codes are two keys for the
            // program.
            for (char code : read.typed)
                loop().pushKey(std::string(1, code));
            break;
        }
        case KeyRelease:
            keys_->released(event.xkey);
            break;
        case FocusIn:
        case FocusOut:
            keys_->focusChanged();
            break;
        case MappingNotify:  // another layout: keys are looked up in the new one
            XRefreshKeyboardMapping(&event.xmapping);
            break;
        case ConfigureNotify:
            // Moves send this event too; only a new size needs a new picture.
            if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
                width_ = event.xconfigure.width;
                height_ = event.xconfigure.height;
                shown().windowChanged();
            }
            break;
        case Expose:
            // count tells how many Expose events still follow, so a run of 2, 1, 0 causes one
            // redraw, at its end.
            if (event.xexpose.count == 0)
                shown().windowChanged();
            break;
        default:
            break;
    }
}

void X11WindowHost::toggleFullscreen() {
    settings_.fullscreen = !settings_.fullscreen;
    if (managedFullscreen_) {
        // Zeroed, so data.l[2], the place for a second state to change, names none.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = atom(netWmState);
        event.xclient.format = 32;
        event.xclient.data.l[0] = settings_.fullscreen ? 1 : 0;  // add, remove
        event.xclient.data.l[1] = static_cast<long>(atom(netWmStateFullscreen));
        event.xclient.data.l[3] = 1;  // asked by the application
        XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask,
                   &event);
    } else if (settings_.fullscreen) {
        // If the server gives no geometry, the earlier place is kept for the way back.
        if (const auto geometry = drawableGeometry(display_, window_))
            windowed_ = *geometry;
        XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(screenWidth_),
                          static_cast<unsigned>(screenHeight_));
        XRaiseWindow(display_, window_);
    } else {
        XMoveResizeWindow(display_, window_, windowed_.x, windowed_.y,
                          static_cast<unsigned>(windowed_.width),
                          static_cast<unsigned>(windowed_.height));
    }
    showCursor(!settings_.fullscreen);
    shown().windowChanged();
}

// Hidden by a cursor of no pixels, made the first time.
void X11WindowHost::showCursor(bool shown) {
    if (shown) {
        XUndefineCursor(display_, window_);
        return;
    }
    if (blank_ == None) {
        const char clear = 0;
        // One clear bit serves as both shape and mask, so no pixel is drawn and the colours don't
        // matter. The pixmap can be freed once the cursor is made.
        const Pixmap none = XCreateBitmapFromData(display_, window_, &clear, 1, 1);
        XColor black{};
        blank_ = XCreatePixmapCursor(display_, none, none, &black, &black, 0, 0);
        XFreePixmap(display_, none);
    }
    XDefineCursor(display_, window_, blank_);
}

}  // namespace

std::unique_ptr<Host> makeX11WindowHost(HostServices services, WindowSettings settings) {
    return std::make_unique<X11WindowHost>(std::move(services), settings);
}
