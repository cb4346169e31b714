#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "devices/keyboard.h"
#include "devices/program_end.h"
#include "parts/picture/window_loop.h"
#include "support/test_host.h"

namespace {

constexpr double start = 1000.0;
constexpr double refresh = commonRefreshSeconds;

// A window's pace; a saver's window, which is only looked at, has saverPace.
const WindowPace windowPace{};

// Something that happens to the window at a time, seconds from the start.
struct Event {
    double at;
    std::function<void()> happen = [] {};
};

// A window on the fake clock that notes when it was pumped and presented, and for how long
// each wait was asked. A wait passes on the clock as asked, or until the next event, which
// happens then; reportsEvents says whether the wait tells of it.
class FakeWindow : public LoopWindow {
  public:
    bool changing = true;  // the screen changes all the time, or never
    std::vector<Event> events;
    bool reportsEvents = false;
    std::vector<double> pumps;
    std::vector<double> presents;
    std::vector<double> waits;

    void pump() override { pumps.push_back(fake_clock::now() - start); }
    bool changed() const override { return changing; }
    void present() override { presents.push_back(fake_clock::now() - start); }
    bool wait(double seconds) override {
        waits.push_back(seconds);
        const double until = fake_clock::now() + std::max(seconds, 0.0);
        if (next_ < events.size() && start + events[next_].at <= until) {
            fake_clock::sleepUntil(start + events[next_].at);
            events[next_++].happen();
            return reportsEvents;
        }
        fake_clock::sleepUntil(until);
        return false;
    }

  private:
    std::size_t next_ = 0;
};

// A case's start: the run reset, the fake clock at the start, and a window whose screen
// changes all the time or never, served at a pace.
struct Serving {
    Serving(WindowPace pace, bool changing) : loop(window, pace) {
        resetDevices();
        fake_clock::install(start);
        window.changing = changing;
    }
    FakeWindow window;
    WindowLoop loop;
};

// The least time between two of the times.
double closest(const std::vector<double>& times) {
    double least = 1e9;
    for (std::size_t i = 1; i < times.size(); ++i)
        least = std::min(least, times[i] - times[i - 1]);
    return least;
}

// Sleeping with the screen changing all the time: a present a refresh, each wait ending at
// the next present or at the deadline. A saver's window takes a look due within its slack
// after the deadline at the deadline's wake.
TEST(WindowLoop, PresentsAtMostOnceARefreshAndWakesForTheNext) {
    const struct {
        const char* name;
        WindowPace pace;
        double refreshSeconds;
        double seconds;  // to the deadline
        std::size_t presents, waits, pumps;
        double last;  // the last present's time
    } cases[] = {
        {"a window at 60 Hz", windowPace, refresh, 0.09, 6, 6, 7, 5 * refresh},
        {"a window at 144 Hz", windowPace, 1.0 / 144, 0.09, 13, 13, 14, 12.0 / 144},
        {"a window, its next present just after the deadline", windowPace, refresh, 0.098, 6, 6, 7,
         5 * refresh},
        {"a saver's window", saverPace, refresh, 0.09, 6, 6, 6, 5 * refresh},
        {"a saver's window, its next look just after the deadline", saverPace, refresh, 0.098, 7, 6,
         7, 0.098},
    };
    for (const auto& c : cases) {
        Serving s(c.pace, true);
        s.loop.showsAtRefresh(c.refreshSeconds);
        s.loop.serveUntil(start + c.seconds);
        EXPECT_DOUBLE_EQ(fake_clock::now(), start + c.seconds) << c.name << ": at the deadline";
        ASSERT_EQ(s.window.presents.size(), c.presents) << c.name;
        EXPECT_NEAR(s.window.presents.back(), c.last, 1e-9) << c.name;
        EXPECT_GE(closest(s.window.presents), c.refreshSeconds - c.pace.slackSeconds - 1e-9)
            << c.name;
        EXPECT_EQ(s.window.waits.size(), c.waits) << c.name;
        EXPECT_EQ(s.window.pumps.size(), c.pumps) << c.name;
    }
}

// Sleeping with nothing to show: a window sleeps to the deadline in waits that end at its
// events; a saver's window, whose waits do not, wakes once a refresh to look at it.
TEST(WindowLoop, AnUnchangedScreenWakesOnlyForEventsOrALook) {
    const struct {
        const char* name;
        WindowPace pace;
        std::size_t waits;
    } cases[] = {
        {"a window", windowPace, 1},
        {"a saver's window", saverPace, 30},
    };
    for (const auto& c : cases) {
        Serving s(c.pace, false);
        s.loop.serveUntil(start + 0.5);
        EXPECT_DOUBLE_EQ(fake_clock::now(), start + 0.5) << c.name;
        EXPECT_TRUE(s.window.presents.empty()) << c.name;
        EXPECT_EQ(s.window.waits.size(), c.waits) << c.name;
        EXPECT_GE(closest(s.window.pumps), c.pace.pumpSeconds - c.pace.slackSeconds - 1e-9)
            << c.name;
    }
}

// The screen changes 5 ms after the last present, while the loop sleeps: a window shows it
// at once, a saver's window at its next look.
TEST(WindowLoop, AChangeShowsAtOnceInAWindowAndAtTheNextLookInASaversWindow) {
    const struct {
        const char* name;
        WindowPace pace;
        double shown;
    } cases[] = {
        {"a window", windowPace, 0.005},
        {"a saver's window", saverPace, refresh},
    };
    for (const auto& c : cases) {
        Serving s(c.pace, false);
        s.window.events = {{0.005, [&s] { s.window.changing = true; }}};
        s.loop.serveUntil(start + 0.05);
        ASSERT_FALSE(s.window.presents.empty()) << c.name;
        EXPECT_NEAR(s.window.presents.front(), c.shown, 1e-9) << c.name;
    }
}

// The program polls every 0.7 ms for 100 ms: a window's events are pumped at most every
// 5 ms, a saver's window looked at once a refresh, a present comes at most once a refresh,
// and a poll never waits.
TEST(WindowLoop, PollsPumpAtMostEveryPumpSeconds) {
    const struct {
        const char* name;
        WindowPace pace;
        std::size_t pumps;
    } cases[] = {
        {"a window", windowPace, 18},
        {"a saver's window", saverPace, 6},
    };
    for (const auto& c : cases) {
        Serving s(c.pace, true);
        for (int poll = 0; poll * 0.0007 < 0.1; ++poll) {
            fake_clock::install(start + poll * 0.0007);
            s.loop.poll();
        }
        EXPECT_EQ(s.window.pumps.size(), c.pumps) << c.name;
        EXPECT_GE(closest(s.window.pumps), c.pace.pumpSeconds) << c.name;
        EXPECT_EQ(s.window.presents.size(), 6U) << c.name;
        EXPECT_GE(closest(s.window.presents), refresh) << c.name;
        EXPECT_TRUE(s.window.waits.empty()) << c.name;
    }
}

// An event at 0.25 s: a key ends a wait for a key, an empty one does not; an end asked for
// ends it too, and ends a saver's sleep at once, while a window sleeps on to its deadline
// at 2 s. A wait for a key that goes on is ended at 2 s.
TEST(WindowLoop, AKeyOrAnAskedEndEndsTheServingThatWaitsForIt) {
    enum class What { key, emptyKey, end };
    const struct {
        const char* name;
        WindowPace pace;
        bool untilKey;
        What what;
        double ends;
    } cases[] = {
        {"a key", windowPace, true, What::key, 0.25},
        {"an empty key", windowPace, true, What::emptyKey, 2},
        {"an end asked for", windowPace, true, What::end, 0.25},
        {"a key while sleeping", windowPace, false, What::key, 2},
        {"an end asked for while sleeping", windowPace, false, What::end, 2},
        {"an end asked for while a saver sleeps", saverPace, false, What::end, 0.25},
    };
    for (const auto& c : cases) {
        Serving s(c.pace, false);
        s.window.events = {{0.25,
                            [&] {
                                if (c.what == What::end)
                                    requestEnd(0);
                                else
                                    s.loop.pushKey(c.what == What::key ? "a" : "");
                            }},
                           {2, [] { requestEnd(0); }}};
        if (c.untilKey) {
            s.loop.serveUntilKey();
        } else {
            s.loop.serveUntil(start + 2);
        }
        EXPECT_DOUBLE_EQ(fake_clock::now(), start + c.ends) << c.name;
        clearEndRequest();
        EXPECT_EQ(pollKey(), c.what == What::key ? "a" : "") << c.name;
    }
}

// A wait that ended at an event, and says so, has the events pumped at once, not 5 ms after
// the last pump; one that handled its event itself does not.
TEST(WindowLoop, EventsAWaitTellsOfArePumpedAtOnce) {
    const struct {
        bool reportsEvents;
        std::vector<double> pumps;
    } cases[] = {
        {true, {0, 0.001, 0.05}},
        {false, {0, 0.05}},
    };
    for (const auto& c : cases) {
        Serving s(windowPace, false);
        s.window.events = {{0.001}};
        s.window.reportsEvents = c.reportsEvents;
        s.loop.serveUntil(start + 0.05);
        ASSERT_EQ(s.window.pumps.size(), c.pumps.size()) << c.reportsEvents;
        for (std::size_t i = 0; i < c.pumps.size(); ++i)
            EXPECT_NEAR(s.window.pumps[i], c.pumps[i], 1e-9) << c.reportsEvents << ", " << i;
    }
}

}  // namespace
