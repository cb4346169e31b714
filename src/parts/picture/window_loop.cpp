/*
 * Drives a window through one shared loop, whether the program sleeps, polls or waits for a key.
 * Each pass pumps events if due, checks for a key, presents a change if due, checks the deadline,
 * then waits. The next pump and present times outlive a call, so the pacing carries over from one
 * serve to the next.
 */
#include "parts/picture/window_loop.h"

#include <limits>

#include "devices/clock.h"
#include "devices/keyboard.h"
#include "devices/pace.h"
#include "devices/program_end.h"

void WindowLoop::showsAtRefresh(double seconds) {
    pace_.refreshSeconds = seconds;
    setShortestPaceSleep(seconds);
}

void WindowLoop::serveUntil(double deadline) {
    serve(deadline, false);
}

void WindowLoop::serveUntilKey() {
    serve(std::numeric_limits<double>::infinity(), true);
}

void WindowLoop::poll() {
    const double time = wallClock().now();
    if (time >= nextPump_)
        serve(time, false);
}

void WindowLoop::pushKey(const std::string& key) {
    if (key.empty())
        return;
    ::pushKey(key);
    keyPushed_ = true;
}

void WindowLoop::serve(double deadline, bool untilKey) {
    // A key pushed before this serve must not end it; only one arriving during its pumps or waits
    // counts.
    keyPushed_ = false;
    const double slack = pace_.slackSeconds;
    for (;;) {
        double time = wallClock().now();
        bool pumped = false;
        if (time >= nextPump_ - slack) {
            nextPump_ = time + pace_.pumpSeconds;
            window_.pump();
            pumped = true;
        }
        if (untilKey && (keyPushed_ || endRequested()))
            return;
        const bool presentDue = pace_.waitEndsAtEvents ? time >= nextPresent_ - slack : pumped;
        if (presentDue && window_.changed()) {
            window_.present();
            nextPresent_ = time + pace_.refreshSeconds;
            time = wallClock().now();
        }
        // Checked after pumping and presenting, so a poll, whose deadline is the current time,
        // still gets a full pass.
        if (time >= deadline || (pace_.endsWhenAsked && endRequested()))
            return;
        double wake = deadline;
        if (!pace_.waitEndsAtEvents) {
            wake = wakeFor(deadline, nextPump_);
        } else if (window_.changed()) {
            wake = wakeFor(deadline, nextPresent_);
        }
        if (window_.wait(wake - time))
            nextPump_ = 0;  // answered at once
    }
}

// With 4 ms of slack and something due at 100 ms, a deadline of 103 gives 103, one of 110 gives
// 100.
double WindowLoop::wakeFor(double deadline, double due) const {
    return deadline < due + pace_.slackSeconds ? deadline : due;
}
