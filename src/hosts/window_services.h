#pragma once

#include <optional>
#include <utility>

#include "devices/host.h"
#include "hosts/host_services.h"
#include "parts/picture/shown_screen.h"
#include "parts/picture/window_layout.h"
#include "parts/picture/window_loop.h"

// How the program's window opens.
struct WindowSettings {
    std::optional<int> scale;  // none: the largest whole factor that fits the desktop
    bool fullscreen = false;
};

// The host services of a program in a window, alike on every system: the window opens as
// the graphics screen is entered; from then on it shows the text screen too, and its loop
// serves it while the run sleeps, polls the keyboard and waits for a key. A window host
// opens its window, says whether it reads keys and answers the loop's calls. Inline only:
// the window plug-ins link none of the program's host files.
class WindowServices : public HostServices, protected LoopWindow {
  public:
    explicit WindowServices(HostServices services) : HostServices(std::move(services)) {}

    // While the window is open, pacing and waiting for tones keep it presenting, resizing
    // and taking keys.
    void sleepUntil(double deadline) override {
        if (open_) {
            loop_.serveUntil(deadline);
        } else {
            HostServices::sleepUntil(deadline);
        }
    }

    void graphicsEntered() override {
        if (!open_) {
            open();
            open_ = true;
        }
        HostServices::graphicsEntered();
    }

    // Once the window is open it shows the text screen itself; the cursor is never shown.
    void textChanged(const TextChange& change) override {
        if (!open_)
            HostServices::textChanged(change);
        shown_.textChanged(change);
    }

    // The recording samples the screen and the terminal's keys are read, until a window
    // takes them; an open window is served when its events are due.
    void pollInput() override {
        HostServices::pollInput();
        if (open_)
            loop_.poll();
    }

    // A window that reads no keys (a saver's, or one that no one sees) has none to wait for.
    bool awaitKey() override {
        if (!open_)
            return HostServices::awaitKey();
        if (!readsKeys())
            return false;
        loop_.serveUntilKey();
        return true;
    }

  protected:
    // Opens the window and shows it; a failure ends the program.
    virtual void open() = 0;
    // Whether the open window's keys are the program's.
    virtual bool readsKeys() const = 0;

    WindowLoop& loop() { return loop_; }
    ShownScreen& shown() { return shown_; }
    const ShownScreen& shown() const { return shown_; }

    // The whole factor for the screen in a desktop's area; when it is not the scale asked
    // for, the notice says so on standard error.
    int chosenFactor(std::optional<int> scale, int desktopWidth, int desktopHeight) {
        const WindowFactor chosen = windowFactor(scale, desktopWidth, desktopHeight);
        if (!chosen.notice.empty())
            sayLine(chosen.notice);
        return chosen.factor;
    }

  private:
    WindowLoop loop_{*this, WindowPace{}};
    ShownScreen shown_;
    bool open_ = false;
};
