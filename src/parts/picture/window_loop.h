#pragma once

#include <string>

// The common display refresh, for a window that tells none.
inline constexpr double commonRefreshSeconds = 1.0 / 60;

// What a window host does for the window loop.
class LoopWindow {
  public:
    virtual ~LoopWindow() = default;
    // Handles the window's events that wait.
    virtual void pump() = 0;
    // Whether a present would show something new.
    virtual bool changed() const = 0;
    virtual void present() = 0;
    // Waits for up to seconds (none or fewer is no wait), or until an event comes, which
    // the wait may handle itself; true when events wait to be pumped at once.
    virtual bool wait(double seconds) = 0;
};

// How the loop keeps its times.
struct WindowPace {
    // Events are pumped no more often than this while the program polls the keyboard.
    double pumpSeconds = 0.005;
    // A present comes no more often than this: the display's refresh.
    double refreshSeconds = commonRefreshSeconds;
    // For a window whose wait does not end at its events, as a window that another program
    // made, which is only looked at: the loop wakes for each pump, what changed is
    // presented only with one, and a pump or present due within slackSeconds after a wake
    // is taken at that wake rather than at one of its own.
    bool waitEndsAtEvents = true;
    double slackSeconds = 0;
    // Serving ends as soon as an end is asked for, not only while waiting for a key.
    bool endsWhenAsked = false;
};

// A screen saver's window gives no refresh rate: the common one is taken. Its events and
// changes are looked at together once a refresh, as the run wakes about once a refresh to
// draw its frames: a look due soon after is taken at that wake-up, not at one of its own.
// A signal ends the sleep between, so an end asked for is seen at once.
inline constexpr WindowPace saverPace{
    .pumpSeconds = commonRefreshSeconds,
    .refreshSeconds = commonRefreshSeconds,
    .waitEndsAtEvents = false,
    .slackSeconds = commonRefreshSeconds / 4,
    .endsWhenAsked = true,
};

// The loop that serves an open window while the program sleeps, polls or waits for a key:
// it pumps the window's events, presents what changed at most once a refresh, and wakes
// for the next present, on the wall clock. Every window host drives its window with one.
class WindowLoop {
  public:
    WindowLoop(LoopWindow& window, WindowPace pace) : window_(window), pace_(pace) {}

    // The window shows at this refresh: it presents no more often, and the run's pace
    // sleeps no shorter, since frames drawn more often than they are shown are not seen.
    void showsAtRefresh(double seconds);

    // Serves the window until the wall clock's deadline.
    void serveUntil(double deadline);
    // Serves the window until a key is pushed or an end is asked for.
    void serveUntilKey();
    // At every keyboard poll, up to some 100,000 times a second: mostly a clock read;
    // serves the window when a pump is due.
    void poll();

    // A key the window gave, for the keyboard, and the end of a serve until a key; an empty
    // one, a key that gives nothing, is dropped.
    void pushKey(const std::string& key);

  private:
    void serve(double deadline, bool untilKey);
    // When to wake for something due: at the deadline instead when that comes first, or
    // within the slack after it.
    double wakeFor(double deadline, double due) const;

    LoopWindow& window_;
    WindowPace pace_;
    double nextPump_ = 0;
    double nextPresent_ = 0;
    bool keyPushed_ = false;
};
