#include "os/terminal/status_line.h"

#include <algorithm>
#include <cmath>

#include "os/process/standard_streams.h"
#include "os/terminal/terminal_size.h"

namespace {

constexpr double redrawSeconds = 0.25;

}  // namespace

std::string statusText(std::uint64_t frames, std::uint64_t frameLimit, double seconds) {
    std::string text = "frame " + std::to_string(frames) + " of " + std::to_string(frameLimit);
    if (!(seconds > 0) || frames == 0)
        return text;  // nothing to go by yet
    const double rate = static_cast<double>(frames) / seconds;
    const double left = static_cast<double>(frameLimit - std::min(frames, frameLimit)) / rate;
    // Frames seconds apart keep two figures of their rate.
    const int rateDigits = rate >= 10 ? 0 : rate >= 1 ? 1 : 2;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.*f", rateDigits, rate);
    return text + ", " + rateText + " frames/s, " + durationText(left) + " left";
}

std::string durationText(double seconds) {
    char text[48];
    if (seconds < 59.95) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else if (seconds < 3599.5) {
        const int whole = static_cast<int>(std::round(seconds));
        std::snprintf(text, sizeof text, "%d min %d s", whole / 60, whole % 60);
    } else {
        const double minutes = std::round(seconds / 60);
        std::snprintf(text, sizeof text, "%.0f h %.0f min", std::floor(minutes / 60),
                      std::fmod(minutes, 60));
    }
    return text;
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
    // A background job's line would land over the shell's prompt: it waits for the
    // foreground.
    if (!streamShown(fileno(err_)))
        return;
    std::string line = "quelix: " + statusText(frames, frameLimit_, now - startSeconds_);
    // Cut to the terminal's width: a line that wrapped would be erased only in its last row.
    const auto columns = static_cast<std::size_t>(terminalGeometry(fileno(err_)).columns);
    line.resize(std::min(line.size(), columns - 1));
    put("\r\x1b[K" + line);
    shown_ = true;
}

void StatusLine::erase() {
    active_ = false;
    if (!shown_)
        return;
    put("\r\x1b[K");
    shown_ = false;
}

void StatusLine::put(std::string_view text) {
    // Standard error has no one to tell of its own failure; a hang-up is seen to there.
    if (writeOutput(err_, text) == 0)
        flushOutput(err_);
}
