#include "hosts/sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "devices/display.h"
#include "devices/program_end.h"
#include "hosts/sdl/window_keys.h"
#include "hosts/window_services.h"
#include "hosts/x11/x11_watch.h"
#include "os/process/sleep.h"
#include "parts/picture/screen_painter.h"
#include "parts/picture/shown_screen.h"
#include "parts/picture/window_loop.h"
#include "parts/text/printable.h"

namespace {

// Waits at least this long end early when an event comes; one wakes this often anyway.
constexpr double shortestEventWaitSeconds = 0.02;
constexpr double longestWaitSeconds = 0.1;
// Under Wayland: the most that a title bar and borders, and a desktop's panel, take.
constexpr int waylandDecorationRoom = 48;
constexpr int waylandPanelRoom = 48;

// Without a choice in SDL_VIDEODRIVER, SDL would fall back on drivers that show nothing;
// only those that show a window are offered. Wayland needs XDG_RUNTIME_DIR, and its
// library complains on the terminal when it is missing.
void offerShowingDrivers() {
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr)
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        const bool showsNothing = name == "offscreen" || name == "dummy" || name == "evdev";
        if (showsNothing || (name == "wayland" && SDL_getenv("XDG_RUNTIME_DIR") == nullptr))
            continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// These drivers show nothing, so there is no one to press a key.
bool showsNothing(const char* driver) {
    const std::string name = driver != nullptr ? driver : "";
    return name == "dummy" || name == "offscreen";
}

[[noreturn]] void failToOpen() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0')) {
        fatalError(
            "cannot open a window: there is no display (DISPLAY is not set); run it on a "
            "desktop or in a terminal (--terminal), or use --headless to render pictures");
    }
    fatalError("cannot open a window on the display (" + printable(SDL_GetError()) +
               "); use --terminal to draw in this terminal, or --headless to run without one");
}

class WindowHost : public WindowServices {
  public:
    WindowHost(HostServices services, WindowSettings settings)
        : WindowServices(std::move(services)), settings_(settings) {}

    void programEnding(int status) override;

  private:
    void open() override;
    bool readsKeys() const override { return windowKeyboard_; }
    void watchForLoss();
    // The window loop's calls.
    void pump() override;
    bool changed() const override;
    void present() override;
    bool wait(double seconds) override;
    void handle(const SDL_Event& event);
    void toggleFullscreen();
    void takeSurface(bool windowChanged);

    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    // For a window whose pixels are not of 32 bits with 8-bit components: painted here,
    // then converted.
    SDL_Surface* canvas_ = nullptr;
    ScreenPainter painter_;
    std::array<SDL_Rect, ScreenPainter::mostRects> updateRects_{};
    int windowedWidth_ = screenWidth;  // the size to go back to from fullscreen
    int windowedHeight_ = screenHeight;
    bool windowKeyboard_ = true;
    bool swallowText_ = false;
};

}  // namespace

void WindowHost::open() {
    // The window takes the keys now; Ctrl+C at the terminal is a signal again. The run's
    // own signal handlers stay: SDL would turn them into a quit mid-frame.
    stopKeyboard();  // the terminal's keys were the keyboard until the window opened
    offerShowingDrivers();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    takeX11Errors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        failToOpen();
    // Under X the window's own pixels, shared with the server, are the cheapest way to show
    // a few changed rectangles: SDL would otherwise put a GL renderer and its threads
    // between them.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string(driver) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    windowKeyboard_ = !showsNothing(driver);
    SDL_Rect desktop{0, 0, screenWidth, screenHeight};
    SDL_GetDisplayUsableBounds(0, &desktop);
    // A Wayland compositor tells no usable area and SDL no size of the decorations it
    // adds: room is kept for a title bar and a panel, so that the whole window is seen.
    if (driver != nullptr && std::string(driver) == "wayland") {
        desktop.w -= waylandDecorationRoom;
        desktop.h -= waylandDecorationRoom + waylandPanelRoom;
    }
    const int factor = chosenFactor(settings_.scale, desktop.w, desktop.h);
    // Hidden until its pixels are made, so that it shows the picture once it is seen.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    windowedWidth_ = screenWidth * factor;
    windowedHeight_ = screenHeight * factor;
    window_ = SDL_CreateWindow("Quelix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               windowedWidth_, windowedHeight_, flags);
    if (window_ == nullptr)
        failToOpen();
    SDL_SetWindowMinimumSize(window_, screenWidth, screenHeight);
    takeSurface(false);
    if (surface_ == nullptr)
        failToOpen();
    watchForLoss();
    SDL_ShowWindow(window_);
    SDL_ShowCursor(settings_.fullscreen ? SDL_DISABLE : SDL_ENABLE);
    SDL_DisplayMode mode{};
    const bool knownRefresh =
        SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
    loop().showsAtRefresh(knownRefresh ? 1.0 / mode.refresh_rate : commonRefreshSeconds);
    SDL_StartTextInput();
    shown().windowChanged();
}

void WindowHost::watchForLoss() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    watchX11Window(info.info.x11.display, info.info.x11.window);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void WindowHost::programEnding(int status) {
    HostServices::programEnding(status);
    // SDL's closing would wait forever for a reply on a connection that is gone. Only the
    // video: the audio has closed itself, within its bound, or been left to the exit.
    if (!x11ConnectionLost()) {
        closingX11Window();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (const auto loss = x11LossReport())
        std::fprintf(stderr, "quelix: %s\n", loss->c_str());
}

void WindowHost::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handle(event);
}

// A lost window shows nothing more.
bool WindowHost::changed() const {
    return !x11WindowLost() && shown().changed();
}

// The event that ends a wait is handled here; the others wait for the next pump.
bool WindowHost::wait(double seconds) {
    // A short wait, as in keeping pace, just sleeps: the next poll sees what came meanwhile.
    if (seconds < shortestEventWaitSeconds) {
        sleepFor(seconds);
        return false;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event,
                             static_cast<int>(std::min(seconds, longestWaitSeconds) * 1000)) != 0)
        handle(event);
    return false;
}

void WindowHost::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            requestEnd(0);  // at the next frame boundary, so the snapshot shows a whole frame
            break;
        case SDL_KEYDOWN: {
            // A key held down is one press: neither its repeats nor the text they type count.
            if (event.key.repeat != 0) {
                swallowText_ = true;
                break;
            }
            const SDL_Keysym& key = event.key.keysym;
            if (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT) != 0) {
                toggleFullscreen();
                break;
            }
            // A character key given here (Alt+A) must not come again as the text it types.
            const std::string pressed = pressedKey(key.sym, key.mod);
            swallowText_ = !pressed.empty() && key.sym >= SDLK_SPACE && key.sym < SDLK_DELETE;
            loop().pushKey(pressed);
            break;
        }
        case SDL_TEXTINPUT:
            if (!swallowText_) {
                for (char code : typedCodes(event.text.text))
                    loop().pushKey(std::string(1, code));
            }
            swallowText_ = false;
            break;
        case SDL_WINDOWEVENT:
            shown().windowChanged();
            break;
        case SDL_SYSWMEVENT:
            noteX11Event(event.syswm.msg->msg.x11.event);
            break;
        default:
            break;
    }
}

void WindowHost::toggleFullscreen() {
    if (!settings_.fullscreen)
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    settings_.fullscreen = !settings_.fullscreen;
    SDL_SetWindowFullscreen(window_, settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // With no window manager SDL keeps the desktop's size as the window's once it leaves
    // fullscreen, and would place the picture for that size; the size before is set again.
    if (!settings_.fullscreen)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_ShowCursor(settings_.fullscreen ? SDL_DISABLE : SDL_ENABLE);
    shown().windowChanged();
}

// The window's pixels, made anew by SDL when its size changed; each new set, and any
// after a change to the window (shown, exposed, resized), is painted whole. Allocates
// only then, never for a frame.
void WindowHost::takeSurface(bool windowChanged) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        surface_ = nullptr;
        return;
    }
    const SDL_PixelFormat& f = *surface->format;
    const bool direct = f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0;
    if (canvas_ != nullptr && (direct || canvas_->w != surface->w || canvas_->h != surface->h)) {
        SDL_FreeSurface(canvas_);
        canvas_ = nullptr;
    }
    if (!direct && canvas_ == nullptr) {
        canvas_ =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (canvas_ == nullptr) {
            surface_ = nullptr;
            return;
        }
    }
    SDL_Surface* painted = direct ? surface : canvas_;
    const SDL_PixelFormat& p = *painted->format;
    const PixelTarget target{static_cast<std::uint32_t*>(painted->pixels),
                             painted->w,
                             painted->h,
                             painted->pitch / 4,
                             {p.Rshift, p.Gshift, p.Bshift, p.Amask}};
    if (surface != surface_ || target != painter_.target() || windowChanged)
        painter_.retarget(target);
    surface_ = surface;
}

void WindowHost::present() {
    const ScreenToShow view = shown().next();
    takeSurface(view.windowChanged);
    if (surface_ == nullptr)
        fatalError("cannot show the window (" + printable(SDL_GetError()) + ")");
    const std::span<const Rectangle> painted =
        painter_.paint(view.picture, *view.palette, view.rows);
    if (painted.empty())
        return;
    int count = 0;
    for (const Rectangle& r : painted)
        updateRects_[count++] = {r.x, r.y, r.width, r.height};
    if (canvas_ != nullptr) {
        for (int i = 0; i < count; ++i) {
            SDL_Rect place = updateRects_[i];
            SDL_BlitSurface(canvas_, &updateRects_[i], surface_, &place);
        }
    }
    SDL_UpdateWindowSurfaceRects(window_, updateRects_.data(), count);
}

std::unique_ptr<Host> makeWindowHost(HostServices services, WindowSettings settings) {
    return std::make_unique<WindowHost>(std::move(services), settings);
}
