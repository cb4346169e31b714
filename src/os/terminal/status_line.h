#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// One line on a terminal's standard error while a headless run of a set length renders:
// the frames drawn, the rate and the time left, redrawn a few times a second within the
// terminal's width and erased before anything else is shown. Nothing when standard error
// is not a terminal, nor while the run is a background job there.
class StatusLine {
  public:
    StatusLine() = default;  // says nothing
    StatusLine(std::FILE* err, bool terminal, std::uint64_t frameLimit);

    void update(std::uint64_t frames, double now);
    void erase();

  private:
    void put(std::string_view text);

    std::FILE* err_ = nullptr;
    bool shown_ = false;
    bool active_ = false;
    std::uint64_t frameLimit_ = 0;
    double startSeconds_ = -1;
    double nextSeconds_ = 0;
};

// "frame 1200 of 3000, 2400 frames/s, 0.8 s left" after seconds of rendering.
std::string statusText(std::uint64_t frames, std::uint64_t frameLimit, double seconds);
// "0.8 s", "2 min 5 s", "3 h 20 min".
std::string durationText(double seconds);
