/*
 * Drives pollKeys and startProgram with scripted hosts, which feed keys at chosen polls, and
 * checks when a run ends and what it leaves behind. The end of a run arrives as a ProgramExit, so
 * what held at that moment is caught by the hosts in graphicsLeaving and compared afterwards. A
 * test resets the devices, makes its host active, and only then sets the options, arguments, frame
 * limit or cycle under test. The hosts with their own hooks call the ScriptedHost version too
 * where they override polling or sleeping, since poll counts and scripted keys depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/startup.h"
#include "devices/display.h"
#include "devices/figure_cycle.h"
#include "devices/frames.h"
#include "devices/keyboard.h"
#include "devices/program_end.h"
#include "devices/tail.h"
#include "figure/figure.h"
#include "figure/options.h"
#include "support/allocation_count.h"
#include "support/test_host.h"

namespace {

// Records how many polls had been made when the animation ended.
class FrameHost : public ScriptedHost {
  public:
    void graphicsLeaving() override { pollsAtEnd = polls(); }
    std::uint64_t pollsAtEnd = 0;
};

// The host is static because it must outlive this function as the active host. Assigning a fresh
// one drops the polls and keys of the case before. References returned earlier name the same
// object, so a second call resets what they show.
FrameHost& resetWithFrameHost() {
    resetDevices();
    static FrameHost host;
    host = FrameHost{};
    setActiveHost(host);
    return host;
}

// True when pollKeys ended the animation.
bool pollKeysEnds() {
    // Only ProgramExit counts as an end; any other exception passes through and fails the test.
    try {
        pollKeys();
        return false;
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 0);
        return true;
    }
}

const std::string escape = "\x1b";
// The length is given because the first byte is a NUL, at which a plain literal would end and
// leave an empty string.
const std::string extended("\0H", 2);

// Polls count from 1 after the reset. Without a freeze, a call makes one end-of-frame poll and
// then one per delay pass, so a delay of 5 makes 6 polls and the poll in pass n has number n + 1.
struct PollCase {
    const char* what;
    std::int32_t delay;
    std::vector<std::pair<std::uint64_t, std::string>> keys;  // poll number, key
    bool ends;
    std::uint64_t polls;  // made by this pollKeys
};

TEST(PollKeys, FreezeDelayAndDecision) {
    // Two traces. With delay 5, Escape at poll 4 falls in pass 3 (poll 1 closes the frame, polls 2
    // to 4 are passes 1 to 3) and ends there with 4 polls. With delay 3, the space at poll 1
    // freezes, "x" at poll 2 resumes and is dropped, and polls 3 to 5 are the delay, 5 in all.
    const PollCase cases[] = {
        {"no key goes on", 0, {}, false, 1},
        {"any key ends with no delay", 0, {{1, "a"}}, true, 1},
        {"an extended key ends with no delay", 0, {{1, extended}}, true, 1},
        {"space freezes until the next key, which is discarded",
         0,
         {{1, " "}, {4, escape}},
         false,
         4},
        {"space while frozen resumes", 0, {{1, " "}, {2, " "}}, false, 2},
        {"the freeze is followed by the delay", 3, {{1, " "}, {2, "x"}}, false, 5},
        {"no key runs every delay pass", 5, {}, false, 6},
        {"a key read by the end-of-frame poll is lost with a delay", 5, {{1, "a"}}, false, 6},
        {"so is Escape", 5, {{1, escape}}, false, 6},
        {"Escape in pass 3 of 5 ends at once", 5, {{4, escape}}, true, 4},
        {"another key in pass 3 is lost", 5, {{4, "x"}}, false, 6},
        {"a space in pass 2 is lost and does not freeze", 5, {{3, " "}}, false, 6},
        {"a space read in pass 5 ends", 5, {{6, " "}}, true, 6},
        {"any key read in the last pass ends", 5, {{6, extended}}, true, 6},
    };
    for (const PollCase& c : cases) {
        FrameHost& host = resetWithFrameHost();
        // Starts from the options in force, so that the delay alone differs between cases.
        Options withDelay = options();
        withDelay.delayCount = c.delay;
        setOptions(withDelay);
        for (const auto& [poll, key] : c.keys)
            host.keyAtPoll(poll, key);
        setGraphicsMode();
        EXPECT_EQ(pollKeysEnds(), c.ends) << c.what;
        // pollsAtEnd stays 0 unless the graphics screen is left, so it serves only the cases that
        // end; the others read the live count.
        EXPECT_EQ(c.ends ? host.pollsAtEnd : host.polls(), c.polls) << c.what;
    }
}

TEST(StartProgram, ASetNumberOfFramesEndsAsAKeyWould) {
    FrameHost& host = resetWithFrameHost();
    setFrameLimit(3);
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    EXPECT_EQ(framesRun(), 3U);
    EXPECT_EQ(host.pollsAtEnd, 3U) << "one end-of-frame poll per frame";

    // A limit of 0 must end the run before its first frame, which the untouched screen confirms.
    resetWithFrameHost();
    setFrameLimit(0);
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    EXPECT_EQ(framesRun(), 0U);
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x)
            ASSERT_EQ(pixelAttribute(x, y), 0) << "nothing drawn";
    }
}

TEST(StartProgram, TheDefaultFigureIsFourLinesInLightGrey) {
    FrameHost& host = resetWithFrameHost();
    host.keyAtPoll(50, "q");
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    EXPECT_EQ(framesRun(), 50U);
    // Four vertices make five elements because the index starts at 1 and element 0 holds no
    // vertex.
    ASSERT_EQ(figure().x.size(), 5U) << "vertices 1 to 4";
    int lit = 0;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const int a = pixelAttribute(x, y);
            ASSERT_TRUE(a == 0 || a == 7);
            lit += a == 7;
        }
    }
    // The colour check above would also pass on a black screen; this makes sure lines were drawn.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(palette(), standardPalette());
}

// Asks for an end in the middle of a frame, while a bounce waits for its tone, as a closed
// window or a signal would; keeps the screen and the frame count the run ended with.
class EndingHost : public ScriptedHost {
  public:
    // An endAtSleep of 0 asks for no end: the counter is raised before it is compared, so its
    // first value is 1.
    explicit EndingHost(int endAtSleep) : endAtSleep_(endAtSleep) {}
    void sleepUntil(double deadline) override {
        ScriptedHost::sleepUntil(deadline);
        if (++sleeps_ == endAtSleep_)
            requestEnd(0);
    }
    // The framebuffer is copied here, while the graphics screen is still the one being left, for
    // comparison after the run.
    void graphicsLeaving() override {
        screen.assign(framebuffer(), framebuffer() + pixelCount);
        frames = framesRun();
    }
    std::vector<std::uint8_t> screen;
    std::uint64_t frames = 0;

  private:
    int endAtSleep_;
    int sleeps_ = 0;
};

// The first run finds out how many frames it completes before the request takes effect. The second
// has the same seed and switches but a frame limit of that number and no request. Equal screens
// show that the interrupted frame was finished and not cut short.
TEST(StartProgram, AnEndAskedForMidFrameComesAtTheFrameBoundaryAndCanBeMadeAgain) {
    const std::vector<std::string> switches{"/L32", "/N"};
    resetDevices(3);
    EndingHost ended(100);  // the queue is full long before the 100th wait
    setActiveHost(ended);
    setCommandArguments(switches);
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    ASSERT_GT(ended.frames, 0U);
    EXPECT_EQ(ended.polls(), ended.frames) << "ended at the poll closing its last frame";

    resetDevices(3);
    EndingHost again(0);
    setActiveHost(again);
    setCommandArguments(switches);
    setFrameLimit(ended.frames);
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    EXPECT_EQ(again.screen, ended.screen) << "the same whole frames";
}

// Marks the allocation count at the first poll, when start-up is over, and when the
// animation ends.
class CountingHost : public ScriptedHost {
  public:
    // The mark is taken before the base call raises the count from 0, so it holds what start-up
    // allocated. The key is pushed after the base call has counted poll 100,000 and is read in
    // that same frame, hence exactly 100,000 frames.
    void pollInput() override {
        if (polls() == 0)
            atFirstPoll = allocationCount();
        ScriptedHost::pollInput();
        if (polls() == 100'000)
            pushKey("q");
    }
    void graphicsLeaving() override { atEnd = allocationCount(); }
    std::size_t atFirstPoll = 0;
    std::size_t atEnd = 0;
};

TEST(StartProgram, NothingIsAllocatedAfterStartUp) {
    resetDevices();
    CountingHost host;
    setActiveHost(host);
    setCommandArguments({"/L32", "/M", "/V", "/N"});
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    EXPECT_EQ(framesRun(), 100'000U);
    // Shows that the counter does count; if it stood at 0, the difference below would prove
    // nothing.
    EXPECT_GT(host.atFirstPoll, 0U);
    EXPECT_EQ(host.atEnd - host.atFirstPoll, 0U);
}

// A clock that moves 1/64 s a poll; notes each entry to the graphics screen: the frame, the
// options, whether the screen was black and what was allocated since the first poll.
class CyclingHost : public ScriptedHost {
  public:
    struct Entry {
        std::uint64_t frame;
        Options options;
        bool black;
        std::size_t allocations;
    };
    // Room is reserved up front so that noting an entry allocates nothing itself and leaves the
    // measured count alone. Three entries are expected.
    CyclingHost() { entries.reserve(4); }
    void pollInput() override {
        if (polls() == 0)
            atFirstPoll_ = allocationCount();
        fake_clock::advance(1.0 / 64);
        ScriptedHost::pollInput();
    }
    void graphicsEntered() override {
        const std::uint8_t* pixels = framebuffer();
        const bool black = std::all_of(pixels, pixels + pixelCount, [](auto a) { return a == 0; });
        // The start-up entry comes before any poll, while atFirstPoll_ is still 0, so its
        // allocation figure is the whole count so far. Only later entries measure what a new
        // figure costs.
        entries.push_back({framesRun(), options(), black, allocationCount() - atFirstPoll_});
    }
    void graphicsLeaving() override { ++leavings; }
    std::vector<Entry> entries;
    int leavings = 0;

  private:
    std::size_t atFirstPoll_ = 0;
};

// At 1/64 s a poll, a cycle of 1.0 s lasts 64 frames, so new figures start in frames 65 and 129.
// The next would be due in frame 193, but the key at poll 150 ends the run first.
TEST(StartProgram, ACycleStartsANewFigureOnABlackScreenWithTheSameSwitches) {
    resetDevices();
    CyclingHost host;
    setActiveHost(host);
    setCommandArguments({"/L5", "/M", "/V"});
    setFigureCycle(1.0);
    host.keyAtPoll(150, "q");
    EXPECT_EQ(exitStatusOf(startProgram), 0);
    ASSERT_EQ(host.entries.size(), 3U) << "start-up and two cycles of 64 frames";
    EXPECT_EQ(host.entries[1].frame, 65U);
    EXPECT_EQ(host.entries[2].frame, 129U);
    for (const auto& entry : host.entries) {
        EXPECT_TRUE(entry.black) << "frame " << entry.frame;
        EXPECT_EQ(entry.options, host.entries[0].options) << "frame " << entry.frame;
    }
    EXPECT_EQ(host.entries[2].allocations, 0U) << "nothing allocated for a new figure";
    EXPECT_EQ(figure().x.size(), 6U);
    EXPECT_EQ(host.leavings, 1) << "the graphics screen left only at the end";
}

}  // namespace
