/*
 * Gives tests a repeatable machine: time, keys and the random seed are all set by hand. The reset
 * installs one shared host and the fake clock; the code under test then polls that host for
 * scripted keys, and the screen helpers read back the text cells. The clock and the host are
 * shared state, so each test should reset before it starts.
 */
#include "support/test_host.h"

#include <gtest/gtest.h>

#include "devices/clock.h"
#include "devices/cp437.h"
#include "devices/keyboard.h"
#include "devices/machine.h"
#include "devices/random.h"
#include "devices/text.h"
#include "figure/colors.h"

int exitStatusOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

namespace fake_clock {
namespace {
double current = 0;
double nowSeconds() {
    return current;
}
float noon() {
    return 12 * 3600.0F;
}
constexpr Clock clock{nowSeconds, noon};
}  // namespace

void install(double start) {
    current = start;
    setClock(clock);
}
void advance(double seconds) {
    current += seconds;
}
double now() {
    return current;
}
// A deadline already past leaves the time as it is; sleeping never turns the clock back.
void sleepUntil(double deadline) {
    if (deadline > current)
        current = deadline;
}
}  // namespace fake_clock

void ScriptedHost::pollInput() {
    // Counted before the comparison, so the first call is poll 1; keys scripted for the same poll
    // are pushed in script order.
    ++polls_;
    for (const auto& [poll, key] : script_) {
        if (poll == polls_)
            pushKey(key);
    }
}

// Tells only whether a key is still to come; the count stays put, and later polls deliver it.
bool ScriptedHost::awaitKey() {
    for (const auto& entry : script_) {
        if (entry.first > polls_)
            return true;
    }
    return false;
}

ScriptedHost& resetDevices(std::uint32_t seed) {
    static ScriptedHost host;
    // The same object is reused, so references from earlier resets see the emptied script and zero
    // polls too.
    host = ScriptedHost{};
    setActiveHost(host);
    fake_clock::install();
    resetMachine();
    startRandom(seed);
    setOptions(defaultOptions());
    loadColorTable();
    return host;
}

std::string screenRow(int row, int fromColumn) {
    std::string text;
    for (int c = fromColumn; c <= textColumns; ++c)
        text += static_cast<char>(textCell(row, c).code);
    // For an all-blank row the search gives npos, and npos + 1 wraps to 0, which erases
    // everything.
    return text.erase(text.find_last_not_of(' ') + 1);
}

void expectTextScreen(const std::vector<TextSpan>& spans) {
    struct Expected {
        unsigned char code = ' ';
        int color = -1;  // -1: a blank of any foreground
    };
    // Rows and columns count from 1, so index 0 goes unused. Spans must fit the screen; where they
    // overlap, the later one wins.
    std::vector<std::vector<Expected>> screen(textRows + 1, std::vector<Expected>(textColumns + 1));
    for (const TextSpan& span : spans) {
        const std::string codes = utf8ToCp437(span.text);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            screen[span.row][span.column + i] = {static_cast<unsigned char>(codes[i]), span.color};
        }
    }
    for (int r = 1; r <= textRows; ++r) {
        for (int c = 1; c <= textColumns; ++c) {
            const TextCell cell = textCell(r, c);
            const Expected& e = screen[r][c];
            ASSERT_EQ(cell.code, e.code) << "row " << r << " column " << c;
            if (e.color >= 0) {
                ASSERT_EQ(cell.attribute & 0x0F, e.color) << "row " << r << " column " << c;
            }
            ASSERT_EQ(cell.attribute >> 4, 0) << "row " << r << " column " << c;
        }
    }
}

Options defaultOptions() {
    Options o;
    o.lineCount = 4;
    o.lineColor = 7;
    return o;
}
