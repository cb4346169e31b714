// What a hostile user can type: tails far longer than any switch, bytes that are not
// text, and every port option given a value it cannot take.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "blackbox/binary_support.h"

namespace {

const std::string report = "QUELIX Error: 6    Cause: ";
const std::string helpLine = "Type QUELIX /? for help on valid command line switches.";

// The report's text with its line ends taken out: a long token runs on over many rows.
std::string unwrapped(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// A kernel's longest single argument, its terminating zero included, is 128 KiB.
constexpr std::size_t longestArgument = 128 * 1024 - 1;

TEST_F(Binary, TailsOfAMillionCharactersAndOneOfTheLongestArgumentAreReadWhole) {
    std::vector<std::string> manyArguments = {"--headless", "--frames",       "3",
                                              "--snapshot", path("long.png"), "/L5"};
    for (int i = 0; i < 8000; ++i)
        manyArguments.push_back(std::string(124, 'x'));
    const Result drawn = runArguments(manyArguments);
    ASSERT_EQ(drawn.status, 0) << drawn.out.substr(0, 300);
    const std::string tail = readPng(path("long.png")).text.at("Command tail");
    EXPECT_EQ(tail.size(), 3 + 8000 * 125U);
    EXPECT_EQ(tail.substr(0, 9), "/L5 XXXXX") << "a to z raised";

    // A failing value beyond position 65535 is still found and named.
    manyArguments.push_back("/c40000");
    const Result failedFar = runArguments(manyArguments);
    EXPECT_EQ(failedFar.status, 2);
    EXPECT_NE(unwrapped(failedFar.out).find(report + "/C40000" + helpLine), std::string::npos)
        << failedFar.out.substr(0, 300);

    const std::string oneArgument = "/l99999" + std::string(longestArgument - 7, 'y');
    const Result failedLong = runArguments({"--headless", oneArgument});
    EXPECT_EQ(failedLong.status, 2);
    EXPECT_NE(unwrapped(failedLong.out)
                  .find(report + "/L99999" + std::string(longestArgument - 7, 'Y') + helpLine),
              std::string::npos)
        << "the whole token, upper-cased";
}

// Bytes above 127, invalid UTF-8 and control characters: only a to z are raised, and the
// report shows each code as its glyph, never as a raw byte.
TEST_F(Binary, TheErrorReportShowsEveryCodeOfTheTailAsAGlyph) {
    const struct {
        std::string argument;
        std::string token;
    } cases[] = {
        {"/l99999\x01\x1b[2J\x7f", "/L99999☺←[2J⌂"},
        {"/l99999é\xc3\xa0ü", "/L99999éàü"},             // not raised: only a to z
        {"/l99999\xff\xc3(\xe2\x82", "/L99999?\?(?\?"},  // not UTF-8: a ? a byte
        {"/l99999\x0bz\x1f", "/L99999♂Z▼"},
    };
    for (const auto& c : cases) {
        const Result r = runArguments({"--headless", c.argument});
        EXPECT_EQ(r.status, 2) << c.token;
        EXPECT_NE(r.out.find(report + c.token + "\n"), std::string::npos) << r.out;
        EXPECT_TRUE(
            std::none_of(r.out.begin(), r.out.end(),
                         [](char b) { return (b >= 0 && b < 0x20 && b != '\n') || b == 0x7f; }))
            << "a raw control byte in " << c.token;
    }
}

TEST_F(Binary, TheErrorReportOnATerminalHoldsNoControlByteOfTheTail) {
    // script gives the program a terminal and copies what it wrote there.
    const Result r =
        shell("TAIL=\"$(printf '/l99999\\033[2J\\033]0;x\\007')\" TERM=xterm script -qec '" +
              binary + " --headless \"$TAIL\"' /dev/null");
    EXPECT_NE(r.out.find("QUELIX Error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\x1b[2J"), std::string::npos) << "the tail's escape reached the terminal";
    EXPECT_EQ(r.out.find("\x1b]0;"), std::string::npos) << "the tail's title command reached it";
    EXPECT_NE(r.out.find("←[2J←]0;X•"), std::string::npos) << "shown as glyphs";
}

TEST_F(Binary, EveryPortOptionRefusesEveryValueItCannotTake) {
    const struct {
        std::string option;
        std::vector<std::string> badValues;  // as written after "=", or missing when empty
    } cases[] = {
        {"--seed",
         {"", "-1", "4294967296", "99999999999999999999999", "1.5", "seven", "0x10", " 1"}},
        {"--frames", {"", "-1", "18446744073709551616", "2.5", "ten", "1e3", "+5"}},
        {"--speed", {"", "-1", "0", "100.01", "1e999", "0.001", "fast", "nan", "inf", "MAX"}},
        {"--scale", {"", "-1", "0", "17", "99999999999999999999", "1.5", "two"}},
        {"--snapshot", {""}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<std::string>> ways = {{"--headless", c.option}};  // missing
        for (const std::string& value : c.badValues) {
            ways.push_back({"--headless", c.option + "=" + value});
            if (!value.empty())
                ways.push_back({"--headless", c.option, value});
        }
        for (const auto& arguments : ways) {
            std::vector<std::string> run = arguments;
            run.insert(run.begin(), {"--snapshot", path("never.png")});
            const Result r = runArguments(run);
            const std::string shown = arguments.back();
            EXPECT_EQ(r.status, 2) << shown;
            EXPECT_EQ(r.out.rfind("quelix: " + c.option + " expects ", 0), 0U)
                << shown << ": " << r.out;
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << shown;
            EXPECT_FALSE(std::filesystem::exists(path("never.png"))) << shown;
        }
    }
}

}  // namespace
