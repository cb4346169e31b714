#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/headless.h"
#include "platform/host/screen_image.h"

struct WindowSettings {
    std::optional<int> scale;  // none: the largest whole factor that fits the desktop
    bool fullscreen = false;
};

// The program in a window, opened when the graphics screen is entered. Until then, and
// when the run never gets there, the console serves as in a run without a window.
class WindowHost : public HeadlessHost {
  public:
    WindowHost(Console& console, std::optional<std::string> snapshotPath, WindowSettings settings);

    void graphicsEntered() override;
    void textPut(int row, int column, unsigned char code, unsigned char attribute) override;
    void textNewLine(int row) override;
    void textCleared(unsigned char attribute) override;
    void textCursorMoved(int row, int column) override;
    void pollInput() override;
    bool awaitKey() override;
    void programEnding(int status) override;

    // Handles the window's events and presents what changed, at most once a refresh,
    // until the deadline on the wall clock, or until a key arrives when untilKey is set.
    void serve(double deadline, bool untilKey);

  private:
    void open();
    void wait(double seconds);
    void handle(const SDL_Event& event);
    void pushWindowKey(const std::string& key);
    void toggleFullscreen();
    std::uint64_t screenVersion() const;
    void present();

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
