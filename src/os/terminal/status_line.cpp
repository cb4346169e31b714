/*
 * Builds a progress text from a frame count and draws it over itself on one terminal row. The
 * first update only starts the clock, later ones redraw once redrawSeconds have passed, and erase
 * ends the line for good.
 */
#include "os/terminal/status_line.h"

#include <algorithm>
#include <cmath>

#include "os/terminal/terminal_size.h"

namespace {

constexpr double redrawSeconds = 0.25;

}  // namespace

std::string statusText(std::uint64_t frames, std::uint64_t frameLimit, double seconds) {
    std::string text = "frame " + std::to_string(frames) + " of " + std::to_string(frameLimit);
    if (seconds <= 0 || frames == 0)
        return text;
    const double rate = static_cast<double>(frames) / seconds;
    // A count past the limit leaves 0 frames instead of wrapping the unsigned difference. 1200 of
    // 3000 after 0.5 s gives 2400 frames/s and 1800 / 2400 = 0.75 s left.
    const double left = static_cast<double>(frameLimit - std::min(frames, frameLimit)) / rate;
    char figures[64];
    std::snprintf(figures, sizeof figures, ", %.0f frames/s, %.1f s left", std::round(rate), left);
    return text + figures;
}

StatusLine::StatusLine(std::FILE* err, bool terminal, std::uint64_t frameLimit)
    : err_(err), active_(terminal && frameLimit > 0), frameLimit_(frameLimit) {}

void StatusLine::update(std::uint64_t frames, double now) {
    if (!active_)
        return;
    if (startSeconds_ < 0) {
        startSeconds_ = now;
        nextSeconds_ = now + redrawSeconds;  // a short run ends before it says anything
        return;
    }
    if (now < nextSeconds_)
        return;
    nextSeconds_ = now + redrawSeconds;
    std::string line = "quelix: " + statusText(frames, frameLimit_, now - startSeconds_);
    // Cut to the terminal's width: a line that wrapped would be erased only in its last row.
    const auto columns = static_cast<std::size_t>(terminalGeometry(fileno(err_)).columns);
    // One column stays free, so the text never fills the last one: 80 columns allow 79 characters.
    line.resize(std::min(line.size(), columns - 1));
    std::fprintf(err_, "\r\x1b[K%s", line.c_str());
    std::fflush(err_);
    shown_ = true;
}

void StatusLine::erase() {
    active_ = false;
    if (!shown_)
        return;
    std::fputs("\r\x1b[K", err_);
    std::fflush(err_);
    shown_ = false;
}
