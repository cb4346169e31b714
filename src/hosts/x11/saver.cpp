#include "hosts/x11/saver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

#include "devices/clock.h"
#include "devices/display.h"
#include "devices/frames.h"
#include "devices/program_end.h"
#include "hosts/host_services.h"
#include "hosts/x11/x11_geometry.h"
#include "hosts/x11/x11_picture.h"
#include "hosts/x11/x11_presenter.h"
#include "hosts/x11/x11_watch.h"
#include "os/process/sleep.h"
#include "parts/picture/font.h"
#include "parts/picture/label.h"
#include "parts/picture/shown_screen.h"
#include "parts/picture/window_loop.h"
#include "parts/text/printable.h"
#include "parts/text/window_id.h"

namespace {

std::string hexId(Window window) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// With no keyboard and no recording: a saver's run has neither.
class SaverHost : public HostServices, LoopWindow {
  public:
    SaverHost(HostServices services, SaverHostSettings settings)
        : HostServices(std::move(services)), settings_(settings) {}

    void sleepUntil(double deadline) override;
    void graphicsEntered() override;
    void graphicsLeaving() override;
    void pollInput() override;
    void programEnding(int status) override;

  private:
    void open();
    Window chosenWindow();
    XWindowAttributes drawableAttributes();
    // The window loop's calls: the events are those that follow the window's changes.
    void pump() override;
    bool changed() const override;
    void present() override;
    bool wait(double seconds) override;
    // The window shows the graphics screen, while it is there; what happened to the window
    // while the text screen was up is painted when the graphics screen comes back.
    bool shows() const { return inGraphicsMode() && !x11WindowLost(); }
    void showFramesPerSecond(bool painted);
    std::optional<std::string> lossReport() const;

    SaverHostSettings settings_;
    Display* display_ = nullptr;
    Window window_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<X11Presenter> presenter_;
    ShownScreen shown_;
    WindowLoop loop_{*this, saverPace};
    // The frame rate shown, and when and at which frame it was last worked out.
    std::string rateText_;
    double rateSince_ = 0;
    std::uint64_t rateFrames_ = 0;
    std::vector<std::uint32_t> label_;
};

void SaverHost::graphicsEntered() {
    if (display_ == nullptr)
        open();
    HostServices::graphicsEntered();
}

void SaverHost::open() {
    takeX11Errors();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        const std::string name = XDisplayName(nullptr);
        fatalError((name.empty() ? std::string("no X display: DISPLAY is not set")
                                 : "cannot open the X display " + printable(name)) +
                   "; check DISPLAY, or use --headless to run without one");
    }
    window_ = chosenWindow();
    watchX11Window(display_, window_);
    const XWindowAttributes attributes = drawableAttributes();
    std::string refusal;
    const auto format = X11Picture::formatOf(display_, attributes, refusal);
    if (!format) {
        fatalError("the window " + hexId(window_) + " is in " + refusal +
                   ", which quelix cannot draw on; it draws in true colour of depth 15, 16, "
                   "24, 30 or 32");
    }
    width_ = attributes.width;
    height_ = attributes.height;
    presenter_ = std::make_unique<X11Presenter>(display_, window_, attributes, *format);
    // Other clients may watch the same window; these events are not exclusive.
    XSelectInput(display_, window_, StructureNotifyMask | ExposureMask);
    loop_.showsAtRefresh(commonRefreshSeconds);
    shown_.windowChanged();
}

// The window's attributes, or a line on why the id cannot be drawn into.
XWindowAttributes SaverHost::drawableAttributes() {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes) != 0) {
        if (attributes.c_class == InputOnly) {
            fatalError("the window " + hexId(window_) +
                       " takes input only and shows nothing; give the id of a window that "
                       "shows");
        }
        return attributes;
    }
    if (drawableGeometry(display_, window_)) {
        fatalError(hexId(window_) + " on the X display " + printable(DisplayString(display_)) +
                   " is a pixmap, not a window; give the id of a window");
    }
    fatalError("there is no window " + hexId(window_) + " on the X display " +
               printable(DisplayString(display_)) + "; give the id of an existing window");
}

Window SaverHost::chosenWindow() {
    if (settings_.windowId)
        return *settings_.windowId;
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (named == nullptr || *named == '\0')
        return DefaultRootWindow(display_);
    const auto id = windowIdValue(named);
    if (!id) {
        fatalError("XSCREENSAVER_WINDOW is \"" + printable(named) +
                   "\", not a window id; the screen saver should set it in decimal or 0x hex");
    }
    return *id;
}

// The window keeps the last whole frame, the one the snapshot shows.
void SaverHost::graphicsLeaving() {
    if (display_ != nullptr) {
        pump();
        present();
    }
    HostServices::graphicsLeaving();
}

void SaverHost::sleepUntil(double deadline) {
    if (display_ == nullptr) {
        HostServices::sleepUntil(deadline);
    } else {
        loop_.serveUntil(deadline);
    }
}

// Nothing is read from the window: the loop only looks at it now and then.
void SaverHost::pollInput() {
    if (display_ != nullptr)
        loop_.poll();
}

void SaverHost::pump() {
    if (x11ConnectionLost())
        return;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        noteX11Event(event);
        if (event.type == ConfigureNotify && event.xconfigure.window == window_) {
            width_ = event.xconfigure.width;
            height_ = event.xconfigure.height;
        }
        if (event.type == ConfigureNotify || event.type == Expose)
            shown_.windowChanged();
    }
}

// The text screen is on the console; a lost window shows nothing more.
bool SaverHost::changed() const {
    return shows() && shown_.changed();
}

bool SaverHost::wait(double seconds) {
    sleepFor(seconds);
    return false;
}

void SaverHost::present() {
    if (!shows())
        return;
    const bool painted = presenter_->show(shown_.next(), width_, height_);
    if (settings_.framesPerSecond)
        showFramesPerSecond(painted);
    XFlush(display_);
}

// The frames run a second, worked out once a second, over whatever the picture painted.
void SaverHost::showFramesPerSecond(bool painted) {
    const double time = wallClock().now();
    bool changedText = false;
    if (time - rateSince_ >= 1) {
        const std::uint64_t frames = framesRun();
        char text[32];
        // Of one width, so that a shorter one covers a longer one before it.
        std::snprintf(
            text, sizeof text, "FPS: %-7.1f",
            rateSince_ > 0 ? static_cast<double>(frames - rateFrames_) / (time - rateSince_) : 0.0);
        changedText = rateText_ != text;
        rateText_ = text;
        rateSince_ = time;
        rateFrames_ = frames;
    }
    const Rectangle place{glyphWidth, height_ - 2 * glyphHeight,
                          static_cast<int>(rateText_.size()) * glyphWidth, glyphHeight};
    const bool fits = place.x + place.width <= width_ && place.y >= 0;
    if (rateText_.empty() || (!painted && !changedText) || !fits)
        return;
    label_.resize(static_cast<std::size_t>(place.width) * glyphHeight);
    const PixelFormat& format = presenter_->format();
    paintLabel(rateText_, format.pixel(standardPalette()[15]), format.pixel(0), label_.data(),
               place.width);
    presenter_->send(label_.data(), place);
}

void SaverHost::programEnding(int status) {
    HostServices::programEnding(status);
    const auto loss = lossReport();
    // Closing waits for replies, which never come on a connection that is gone. The
    // window stays as it is: it is not ours.
    if (display_ != nullptr && !x11ConnectionLost())
        XCloseDisplay(display_);
    if (loss)
        std::fprintf(stderr, "quelix: %s\n", loss->c_str());
}

// A window that was never drawn in has had its line from the start-up.
std::optional<std::string> SaverHost::lossReport() const {
    if (presenter_ == nullptr || !x11LossEndsRun())
        return std::nullopt;
    if (x11ConnectionLost())
        return x11LossReport();
    return "the window " + hexId(window_) + " was destroyed by another program";
}

}  // namespace

std::unique_ptr<Host> makeSaverHost(HostServices services, SaverHostSettings settings) {
    return std::make_unique<SaverHost>(std::move(services), settings);
}
