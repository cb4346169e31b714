#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hosts/console.h"
#include "hosts/screen_image.h"
#include "hosts/snapshot.h"
#include "platform/host_interface.h"

// SDL's own types, named here so that SDL stays inside window.cpp.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

struct WindowSettings {
    std::optional<int> scale;  // none: the largest whole factor that fits the desktop
    bool fullscreen = false;
};

// The program in a window, opened when the graphics screen is entered. Until then, and
// when the run never gets there, the console shows the text screen.
class WindowHost : public Host {
  public:
    WindowHost(Console console, std::optional<std::string> snapshotPath, WindowSettings settings);

    // Serves the window's events and presents while the run waits.
    void sleepUntil(double deadline) override;
    void graphicsEntered() override;
    void graphicsLeaving() override;
    void textChanged(const TextChange& change) override;
    void pollInput() override;
    bool awaitKey() override;
    void ringBell() override;
    void programEnding(int status) override;

  private:
    // Handles the window's events and presents what changed, at most once a refresh,
    // until the deadline on the wall clock, or until a key arrives (or an end is asked
    // for) when untilKey is set.
    void serve(double deadline, bool untilKey);
    void open();
    void wait(double seconds);
    void handle(const SDL_Event& event);
    void pushWindowKey(const std::string& key);
    void toggleFullscreen();
    std::uint64_t screenVersion() const;
    void present();

    Console console_;
    SnapshotWriter snapshot_;
    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    ScreenImage image_;
    double refreshSeconds_ = 1.0 / 60;
    double nextPresent_ = 0;
    double nextPump_ = 0;
    // Each only grows, so their sum changes whenever one of them does.
    std::uint64_t textVersion_ = 0;
    std::uint64_t windowVersion_ = 0;
    std::uint64_t shownVersion_ = 0;
    bool keyPushed_ = false;
    bool swallowText_ = false;
};
