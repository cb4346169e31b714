/*
 * Feeds command tails to the switch parser and compares the options it fills in, or the way it
 * ends the program. A good tail returns with the options set and the colour table filled. A help
 * switch or a value out of range ends the program instead, and exitStatusOf turns that into a
 * status while the text screen shows which of the two it was. The devices are reset before each
 * tail, so the screen and arguments of one case do not reach the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/switches.h"
#include "devices/display.h"
#include "devices/sound.h"
#include "devices/tail.h"
#include "devices/text.h"
#include "figure/colors.h"
#include "support/test_host.h"

// How a failed comparison shows the options.
void PrintTo(const Options& o, std::ostream* out) {
    *out << "L" << o.lineCount << " M" << o.multicolor << " V" << o.varyColors << " N"
         << o.noiseEnabled << "/" << o.noiseFrequency << " C" << o.lineColor << " D"
         << o.delayCount;
}

namespace {

constexpr std::int16_t on = flagTrue;

// The values go into Options by position, so this list must keep the order of its members. With no
// switches the result is 4 lines, colour 7 and 0 for the rest.
Options switches(std::int16_t lines, std::int16_t multicolor, std::int16_t vary, std::int16_t noise,
                 std::int16_t frequency, std::int16_t color, std::int32_t delay) {
    return {lines, multicolor, vary, noise, frequency, color, delay};
}

struct ParseCase {
    std::string tail;
    Options expected;
};

// Values are clamped, not refused: lines to 3 to 32, colour to 1 to 15, delay to 0 to 9999999. A
// pitch below 75 becomes 0 and one above 7000 becomes 7000. In "/D1E6" the number ends at the E,
// so the delay is 1 and not a million.
TEST(ParseSwitches, ReadsValuesByTheirRules) {
    const ParseCase cases[] = {
        {"", switches(4, 0, 0, 0, 0, 7, 0)},
        {"/l5 /c12 /m", switches(5, on, 0, 0, 0, 12, 0)},
        {"/L5 /C12 /M", switches(5, on, 0, 0, 0, 12, 0)},
        // Empty values read as 0 and are clamped.
        {"/L", switches(3, 0, 0, 0, 0, 7, 0)},
        {"/C", switches(4, 0, 0, 0, 0, 1, 0)},
        {"/D", switches(4, 0, 0, 0, 0, 7, 0)},
        {"/N", switches(4, 0, 0, on, 0, 7, 0)},
        // The noise clamp: below 75 is a random pitch.
        {"/N74", switches(4, 0, 0, on, 0, 7, 0)},
        {"/N75", switches(4, 0, 0, on, 75, 7, 0)},
        {"/N7000", switches(4, 0, 0, on, 7000, 7, 0)},
        {"/N7001", switches(4, 0, 0, on, 7000, 7, 0)},
        {"/N-5", switches(4, 0, 0, on, 0, 7, 0)},
        // Clamp edges, signs and leading zeros.
        {"/L2", switches(3, 0, 0, 0, 0, 7, 0)},
        {"/L3", switches(3, 0, 0, 0, 0, 7, 0)},
        {"/L32", switches(32, 0, 0, 0, 0, 7, 0)},
        {"/L33", switches(32, 0, 0, 0, 0, 7, 0)},
        {"/L+10", switches(10, 0, 0, 0, 0, 7, 0)},
        {"/L007", switches(7, 0, 0, 0, 0, 7, 0)},
        {"/L-32768", switches(3, 0, 0, 0, 0, 7, 0)},
        {"/L32767", switches(32, 0, 0, 0, 0, 7, 0)},
        {"/L-", switches(3, 0, 0, 0, 0, 7, 0)},
        {"/C0", switches(4, 0, 0, 0, 0, 1, 0)},
        {"/C15", switches(4, 0, 0, 0, 0, 15, 0)},
        {"/C16", switches(4, 0, 0, 0, 0, 15, 0)},
        {"/D9999999", switches(4, 0, 0, 0, 0, 7, 9999999)},
        {"/D10000000", switches(4, 0, 0, 0, 0, 7, 9999999)},
        {"/D2147483647", switches(4, 0, 0, 0, 0, 7, 9999999)},
        {"/D-2147483648", switches(4, 0, 0, 0, 0, 7, 0)},
        // A number ends at its first non-digit; nothing but decimal digits is understood.
        {"/L3.9", switches(3, 0, 0, 0, 0, 7, 0)},
        {"/D1E6", switches(4, 0, 0, 0, 0, 7, 1)},
        {"/C&H0F", switches(4, 0, 0, 0, 0, 1, 0)},
        {"/C 9", switches(4, 0, 0, 0, 0, 1, 0)},   // a blank after the letter ends the token
        {"/L- 5", switches(3, 0, 0, 0, 0, 7, 0)},  // nor is a blank after a sign skipped
        {"/L\n5", switches(5, 0, 0, 0, 0, 7, 0)},  // a line feed in the value is skipped
        {"/L12/M/V", switches(12, on, on, 0, 0, 7, 0)},
        {"/L5 /L9", switches(5, 0, 0, 0, 0, 7, 0)},  // only the first occurrence counts
        // Codes are found anywhere, also inside words.
        {"/NOISE", switches(4, 0, 0, on, 0, 7, 0)},
        {"X/L6Y", switches(6, 0, 0, 0, 0, 7, 0)},
        {"/MULTI/VARY", switches(4, on, on, 0, 0, 7, 0)},
    };
    for (const ParseCase& c : cases) {
        resetDevices();
        Options parsed;
        // The whole tail goes in as one argument, so its blanks, tabs and line feeds reach the
        // parser as written.
        setCommandArguments({c.tail});
        parseSwitches(parsed);
        EXPECT_EQ(parsed, c.expected) << "tail \"" << c.tail << "\"";
    }
}

TEST(ParseSwitches, LeavesNoiseFrequencyUntouchedWithoutN) {
    resetDevices();
    Options parsed;
    // A preset value that no default would give shows that the field is written only when /N is
    // present.
    parsed.noiseFrequency = 1234;
    setCommandArguments({"/L5"});
    parseSwitches(parsed);
    EXPECT_EQ(parsed.noiseFrequency, 1234);
    EXPECT_EQ(colorTable().entry[5], 42) << "the colour table is filled last";
}

// Leading blanks and tabs are skipped, one sign is taken, and the first non-digit ends the number,
// as the x does here.
TEST(ParseSwitchValue, FailsOutsideThirtyTwoBits) {
    EXPECT_EQ(parseSwitchValue("  -2147483648x"), INT32_MIN);
    EXPECT_EQ(parseSwitchValue("\t+2147483647"), INT32_MAX);
    // The first two miss the range by one. 4294967296 is 2 to the 32nd and would wrap to 0 in 32
    // bits; the last does not fit in 64 bits either, so the check cannot rest on a wider type
    // alone.
    for (const char* bad : {"2147483648", "-2147483649", "4294967296", "99999999999999999999"}) {
        EXPECT_THROW(parseSwitchValue(bad), SwitchFailure) << bad;
    }
}

// The position counts from 1: in "A /M" the slash is character 3. The blank or tab that ends the
// token belongs to it, which is why the error report shows "/L40000 " with its blank when another
// switch follows.
TEST(ReadSwitchToken, RunsToTheFirstBlankOrTabIncluded) {
    EXPECT_EQ(readSwitchToken("/L5 /M", 1), "/L5 ");
    EXPECT_EQ(readSwitchToken("/L5\t/M", 1), "/L5\t");
    EXPECT_EQ(readSwitchToken("A /M", 3), "/M");
    EXPECT_EQ(readSwitchToken("/L", 1), "/L");
}

// The token on the report's third row: the cells written in its colour from column 36,
// so a trailing blank shows.
std::string reportedToken() {
    // The report's fixed text is 9 blanks and 26 characters, 35 in all, so the token starts in
    // column 36. It ends at the first cell of another colour.
    std::string token;
    for (int c = 36; c <= textColumns && textCell(3, c).attribute == 15; ++c) {
        token += static_cast<char>(textCell(3, c).code);
    }
    return token;
}

struct EndCase {
    std::string tail;
    int status;
    std::string report;  // the token shown by the error report; empty for the help path
};

// Every failure prints error 6 and the failing token; help comes only after all values.
TEST(ParseSwitches, HelpAndFailureEndTheProgram) {
    // Lines, colour and pitch must fit in 16 bits, so 32768 fails where 32767 is clamped; the
    // delay has 32. The token is reported in capitals. "/C40000 /L40000" names /L40000 because the
    // line count is read before the colour, and "/? /D3000000000" fails because help waits for the
    // values.
    const EndCase cases[] = {
        {"/?", 0, ""},
        {"/h", 0, ""},
        {"/HELP", 0, ""},
        {"/L5 /?", 0, ""},
        {"/L32768", 2, "/L32768"},
        {"/C-32769", 2, "/C-32769"},
        {"/N99999", 2, "/N99999"},
        {"/D2147483648", 2, "/D2147483648"},
        {"/l40000", 2, "/L40000"},
        {"/c99999", 2, "/C99999"},
        {"/L40000 /M", 2, "/L40000 "},
        {"/L40000\t/M", 2, std::string("/L40000\t")},
        {"/C40000 /L40000", 2, "/L40000"},
        {"/L40000 /?", 2, "/L40000 "},
        {"/? /D3000000000", 2, "/D3000000000"},
    };
    for (const EndCase& c : cases) {
        resetDevices();
        // Cleared so that a 0 in entry 5 afterwards means this parse did not fill the table; a
        // parse that succeeds leaves 42 there.
        colorTable() = ColorTable{};
        setCommandArguments({c.tail});
        EXPECT_EQ(exitStatusOf([] {
                      Options parsed;
                      parseSwitches(parsed);
                  }),
                  c.status)
            << c.tail;
        EXPECT_FALSE(inGraphicsMode()) << c.tail;
        EXPECT_EQ(colorTable().entry[5], 0) << c.tail << ": the colour table is not filled";
        if (c.report.empty()) {
            EXPECT_EQ(screenRow(2, 35), "Quelix 1.1" + std::string(19, ' ') + "\xBA") << c.tail;
        } else {
            // Only the 35 columns of fixed text are compared here; the token after them is checked
            // by its colour, so that its trailing blank or tab counts.
            EXPECT_EQ(screenRow(3, 1).substr(0, 35), "         QUELIX Error: 6    Cause: ")
                << c.tail;
            EXPECT_EQ(reportedToken(), c.report) << c.tail;
        }
    }
}

TEST(ReportSwitchError, WritesItsLinesInBrightWhiteThenRingsAfterTheTone) {
    ScriptedHost& host = resetDevices();
    // Even with sound in the background, the bell must wait for the tone to end: 2 ticks at 18.2 a
    // second, about 0.11 s on the fake clock.
    setBackgroundSound();
    const double start = fake_clock::now();
    EXPECT_EQ(exitStatusOf([] { reportSwitchError(valueOutOfRange, "/L40000"); }), 2);
    expectTextScreen({
        {3, 1, std::string(9, ' ') + "QUELIX Error: 6    Cause: /L40000", 15},
        {5, 1, "Type QUELIX /? for help on valid command line switches.", 15},
    });
    EXPECT_EQ(textAttribute(), 7) << "colours 7 on 0 at the end";
    // Stops the test if no bell rang, since the next line dereferences the time.
    ASSERT_TRUE(host.bellTime());
    EXPECT_DOUBLE_EQ(*host.bellTime(), start + 2 / 18.2) << "the bell waited for the 2-tick tone";
    EXPECT_EQ(cursorRow(), 6);
}

TEST(ReportSwitchError, ALongTokenBeginsOnTheNextLine) {
    resetDevices();
    // After the 35 characters of fixed text, 46 more would end in column 81, one past an 80-column
    // row, so the whole token moves down instead of being split.
    const std::string token = "/L" + std::string(44, '9');  // 46 characters
    EXPECT_EQ(exitStatusOf([&] { reportSwitchError(valueOutOfRange, token); }), 2);
    EXPECT_EQ(screenRow(3), "         QUELIX Error: 6    Cause:");
    EXPECT_EQ(screenRow(4), token);
}

}  // namespace
