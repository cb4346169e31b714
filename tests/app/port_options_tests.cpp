/*
 * Runs parsePortOptions on argument lists and checks both of its results: the fields it fills in,
 * and the optional message it returns, which is unset when all arguments were accepted. Most
 * checks are tables of cases looped over, with the first argument printed to identify a failing
 * case. The accepted tables go through accepted(), while the refusals compare the message itself.
 * Together they fix the limits of each range, the difference between a saver's run and an ordinary
 * one, and the order in which arguments are passed on to the program.
 */
#include <gtest/gtest.h>

#include "app/port_options.h"

namespace {

// The options parsed from arguments that are all accepted.
PortOptions accepted(const std::vector<std::string>& arguments) {
    // Needs at least one argument, since the failure text reads the first. The check is EXPECT
    // because the fatal ASSERT form can't be used in a function that returns a value; after a
    // refusal the caller still gets the options as far as they were filled in.
    PortOptions options;
    EXPECT_FALSE(parsePortOptions(arguments, options)) << arguments[0];
    return options;
}

// Options and program switches are mixed on purpose: the switches must come out in their own order
// with the options taken from between them. The lone double dash is dropped, and the second --seed
// behind it is passed on without changing the seed of 7.
TEST(PortOptions, DoubleDashArgumentsWhereverTheyStandUpToALoneDoubleDash) {
    PortOptions options;
    EXPECT_FALSE(parsePortOptions({"--seed", "7", "/L5", "--headless", "--frames=20", "/M",
                                   "--snapshot", "a.png", "--", "--seed", "9"},
                                  options));
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.seed, 7U);
    EXPECT_EQ(options.frames, 20U);
    EXPECT_EQ(options.snapshot, "a.png");
    EXPECT_EQ(options.programArguments, (std::vector<std::string>{"/L5", "/M", "--seed", "9"}));

    // 4294967295 is the largest 32-bit value and must survive unchanged; the next number up is
    // refused in the table of bad options. --help behind the dashes must not set the help flag.
    PortOptions afterDashes;
    EXPECT_FALSE(parsePortOptions({"--seed=4294967295", "--", "--help"}, afterDashes));
    EXPECT_EQ(afterDashes.seed, 4294967295U);
    EXPECT_FALSE(afterDashes.help);
    EXPECT_EQ(afterDashes.programArguments, (std::vector<std::string>{"--help"}));
}

TEST(PortOptions, WindowOptionsAtTheEdgesOfTheirRanges) {
    // Each case gives one option and expects the other to stay unset, so a value stored in the
    // wrong field shows. The ends of both ranges are accepted, 0.01 and 100 for the speed, 1 and
    // 16 for the scale. The word max becomes 0, the speed at which the pacing code neither charges
    // time nor sleeps.
    const struct {
        std::vector<std::string> arguments;
        std::optional<double> speed;
        std::optional<int> scale;
    } cases[] = {
        {{"--speed", "0.01"}, 0.01, std::nullopt}, {{"--speed=100"}, 100.0, std::nullopt},
        {{"--speed", "2.5"}, 2.5, std::nullopt},   {{"--speed", "max"}, 0.0, std::nullopt},
        {{"--scale", "1"}, std::nullopt, 1},       {{"--scale=16"}, std::nullopt, 16},
    };
    for (const auto& c : cases) {
        const PortOptions options = accepted(c.arguments);
        EXPECT_EQ(options.speed, c.speed) << c.arguments[0];
        EXPECT_EQ(options.scale, c.scale) << c.arguments[0];
    }
    PortOptions fullscreen;
    EXPECT_FALSE(parsePortOptions({"--fullscreen", "/L5"}, fullscreen));
    EXPECT_TRUE(fullscreen.fullscreen);
    EXPECT_FALSE(fullscreen.headless);
}

// The terminal's kind only after '=', so a switch after --terminal stays a switch.
TEST(PortOptions, TerminalKindsAndRates) {
    // A terminal asked for without a kind is kept apart from one not asked for, which leaves the
    // optional unset. In the second case /L5 must reach the program instead of being read as the
    // kind. The rate, in contrast, takes its value after a space or an equals sign, from 1 to
    // 1000000 here.
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> terminal;
        std::optional<int> kilobytes;
        std::vector<std::string> programArguments;
    } cases[] = {
        {{"--terminal"}, "", std::nullopt, {}},
        {{"--terminal", "/L5"}, "", std::nullopt, {"/L5"}},
        {{"--terminal=sixel"}, "sixel", std::nullopt, {}},
        {{"--terminal=symbols", "--terminal-rate", "1"}, "symbols", 1, {}},
        {{"--terminal-rate=1000000"}, std::nullopt, 1000000, {}},
    };
    for (const auto& c : cases) {
        const PortOptions options = accepted(c.arguments);
        EXPECT_EQ(options.terminal, c.terminal) << c.arguments[0];
        EXPECT_EQ(options.terminalKilobytes, c.kilobytes) << c.arguments[0];
        EXPECT_EQ(options.programArguments, c.programArguments) << c.arguments[0];
    }
    // The first element names its type so that the list's element type can be deduced; the bare
    // braces after it could not supply one.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--terminal="},
                                                {"--terminal=vt100"},
                                                {"--terminal-rate", "0"},
                                                {"--terminal-rate"},
                                                {"--noise="}}) {
        PortOptions options;
        const auto refusal = parsePortOptions(bad, options);
        // Fatal, because the next line dereferences the refusal.
        ASSERT_TRUE(refusal) << bad[0];
        // The message has to start with the option's name: "--terminal=vt100" is cut at the equals
        // sign to "--terminal". Without an equals sign find returns npos and the whole word is
        // compared.
        EXPECT_EQ(refusal->rfind(bad[0].substr(0, bad[0].find('=')), 0), 0U) << *refusal;
    }
}

// Single-dash and double-dash forms must fill the same fields, and giving a window id alone leaves
// root false. The ids 4194313 and 0x400009 are the same number in both notations, and the 0X
// prefix is accepted in capitals too. A cycle of 0 is a value that was given, so it must differ
// from an unset one. Behind a lone double dash, -root is just a program argument and starts no
// saver's run.
TEST(PortOptions, SaverOptionsInBothFormsAndTheirRanges) {
    const struct {
        std::vector<std::string> arguments;
        bool root;
        std::optional<std::uint32_t> windowId;
        std::optional<int> cycle;
        std::vector<std::string> programArguments;
    } cases[] = {
        {{"--root"}, true, std::nullopt, std::nullopt, {}},
        {{"-root", "/L5"}, true, std::nullopt, std::nullopt, {"/L5"}},
        {{"--window-id", "4194313"}, false, 4194313, std::nullopt, {}},
        {{"-window-id", "0x400009"}, false, 0x400009, std::nullopt, {}},
        {{"--window-id=0XFFFFFFFF"}, false, 0xFFFFFFFF, std::nullopt, {}},
        {{"--cycle", "0"}, false, std::nullopt, 0, {}},
        {{"--cycle=86400", "/M"}, false, std::nullopt, 86400, {"/M"}},
        {{"--", "-root"}, false, std::nullopt, std::nullopt, {"-root"}},
        // A settings dialog's preview: the window wins.
        {{"--root", "--window-id", "0x400009"}, true, 0x400009, std::nullopt, {}},
        {{"-window-id", "5", "-root"}, true, 5, std::nullopt, {}},
        // What a daemon may give and has no effect here.
        {{"-root", "-install", "-visual", "default", "--visual=0x21"},
         true,
         std::nullopt,
         std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        const PortOptions options = accepted(c.arguments);
        EXPECT_EQ(options.root, c.root) << c.arguments[0];
        EXPECT_EQ(options.windowId, c.windowId) << c.arguments[0];
        EXPECT_EQ(options.cycle, c.cycle) << c.arguments[0];
        EXPECT_EQ(options.programArguments, c.programArguments) << c.arguments[0];
    }
}

// What is not an option reaches the program as it stands. Outside a saver's run a word of a
// dash and a letter is the program's tail like any other, where the program finds its
// switches wherever they stand; the options for the switches add the switch text in their
// place among the switches, so the program sees what it would have seen.
TEST(PortOptions, TailWordsAndSwitchOptionsReachTheProgramInTheirPlace) {
    const struct {
        std::vector<std::string> arguments;
        bool root;
        std::vector<std::string> programArguments;
    } cases[] = {
        {{"/L6", "-L5"}, false, {"/L6", "-L5"}},
        {{"/M", "-x"}, false, {"/M", "-x"}},
        {{"-L5", "/V", "--seed", "3"}, false, {"-L5", "/V"}},
        {{"-lines", "8", "-h", "-fps"}, false, {"-lines", "8", "-h", "-fps"}},
        {{"/L5", "--", "-root"}, false, {"/L5", "-root"}},
        {{"--lines", "8", "/M", "--vary"}, false, {"/L8", "/M", "/V"}},
        {{"-root", "-lines", "3", "-colour", "15", "-multicolour", "-vary", "-noise"},
         true,
         {"/L3", "/C15", "/M", "/V", "/N"}},
        {{"--lines=32", "--colour=1", "--noise=7000", "--delay", "9999999"},
         false,
         {"/L32", "/C1", "/N7000", "/D9999999"}},
        {{"--noise=75", "--delay=0", "/L5", "--lines", "007"},
         false,
         {"/N75", "/D0", "/L5", "/L7"}},
        {{"--root", "--window-id", "9", "--cycle", "60", "--lines", "4", "--multicolour"},
         true,
         {"/L4", "/M"}},
    };
    for (const auto& c : cases) {
        const PortOptions options = accepted(c.arguments);
        EXPECT_EQ(options.root, c.root) << c.arguments[0];
        // Compares the whole list, so an option word left behind or a switch out of place fails
        // too.
        EXPECT_EQ(options.programArguments, c.programArguments) << c.arguments[0];
    }
}

// Messages use the double-dash name even when the single-dash form was typed, as "-window-id",
// "0x" shows. Values just outside each range are refused, and so are forms a looser number parser
// would take, such as "1e1" for a speed, though ten is within range. Options that exclude each
// other give the same kind of message in either order.
TEST(PortOptions, ABadOptionIsNamedWithWhatItExpects) {
    const std::string windowIdExpected =
        "--window-id expects the id of an X window, in decimal or 0x hexadecimal";
    const std::string cycleExpected =
        "--cycle expects a whole number of seconds from 0 (off) to 86400";
    // In the last case the unknown option holds control characters. The message shows them
    // escaped, ESC as \e and the newline as \x0A, and leaves out everything from the equals sign
    // on, so printing it can't send control codes to a terminal.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--seed", "4294967296"}, "--seed expects a whole number from 0 to 4294967295"},
        {{"--seed", "-1"}, "--seed expects a whole number from 0 to 4294967295"},
        {{"--seed"}, "--seed expects a whole number from 0 to 4294967295"},
        {{"--frames=1.5"}, "--frames expects a whole number of frames, 0 or more"},
        {{"--frames="}, "--frames expects a whole number of frames, 0 or more"},
        {{"--snapshot"}, "--snapshot expects the path of a PNG file to write"},
        {{"--speed", "0"}, "--speed expects a number from 0.01 to 100, or max"},
        {{"--speed=100.5"}, "--speed expects a number from 0.01 to 100, or max"},
        {{"--speed", "1e1"}, "--speed expects a number from 0.01 to 100, or max"},
        {{"--speed", "-1"}, "--speed expects a number from 0.01 to 100, or max"},
        {{"--speed", "MAX"}, "--speed expects a number from 0.01 to 100, or max"},
        {{"--speed"}, "--speed expects a number from 0.01 to 100, or max"},
        {{"--scale", "0"}, "--scale expects a whole number from 1 to 16"},
        {{"--scale=17"}, "--scale expects a whole number from 1 to 16"},
        {{"--scale", "2.5"}, "--scale expects a whole number from 1 to 16"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"--window-id", "0"}, windowIdExpected},
        {{"-window-id", "0x"}, windowIdExpected},
        {{"--window-id", "4294967296"}, windowIdExpected},
        {{"--window-id", "-5"}, windowIdExpected},
        {{"--window-id", "0x4g"}, windowIdExpected},
        {{"-window-id"}, windowIdExpected},
        {{"--cycle", "86401"}, cycleExpected},
        {{"--cycle", "1.5"}, cycleExpected},
        {{"--cycle"}, cycleExpected},
        {{"--root=yes"}, "--root takes no value"},
        // In a saver's run only the exact forms are options; other words of a dash and a
        // letter are other hacks' options.
        {{"-root", "-root=1"}, "unknown option -root=1 (quelix --help lists the options)"},
        {{"-window-id", "5", "-Root"}, "unknown option -Root (quelix --help lists the options)"},
        {{"/L5", "-mono", "--root"}, "unknown option -mono (quelix --help lists the options)"},
        {{"--window-id=5", "-delay", "10000"},
         "unknown option -delay (quelix --help lists the options)"},
        {{"-root", "-visual"}, "--visual expects the name or id of a visual"},
        {{"--fps"},
         "--fps is drawn in a screen saver's window; give it with --root or --window-id"},
        {{"--lines", "2"}, "--lines expects a whole number of lines from 3 to 32"},
        {{"-root", "-lines", "33"}, "--lines expects a whole number of lines from 3 to 32"},
        {{"--colour=0"}, "--colour expects a whole number of a colour from 1 to 15"},
        {{"--colour", "16"}, "--colour expects a whole number of a colour from 1 to 15"},
        {{"--delay", "10000000"},
         "--delay expects a whole number of delay passes from 0 to 9999999"},
        {{"--noise=74"}, "--noise takes no value, or =N, a pitch in hertz from 75 to 7000"},
        {{"--noise=7001"}, "--noise takes no value, or =N, a pitch in hertz from 75 to 7000"},
        {{"--vary=1"}, "--vary takes no value"},
        {{"--headless", "-root"}, "--root draws into a window and does not go with --headless"},
        {{"--window-id", "5", "--headless"},
         "--window-id draws into a window and does not go with --headless"},
        {{"--lock", "--headless"}, "--lock draws in the terminal and does not go with --headless"},
        {{"-root", "--lock"}, "--lock draws in the terminal and does not go with --root"},
        {{"-root", "--record", "a.gif"},
         "--root is a screen saver's run, which is not recorded; record a window or headless run "
         "with --record"},
        {{"--color"}, "unknown option --color (quelix --help lists the options)"},
        {{"--col\x1b[2J\nour=\x07"},
         "unknown option --col\\e[2J\\x0Aour (quelix --help lists the options)"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so nothing set by an earlier one can cause a refusal here.
        PortOptions options;
        // An unset optional never equals a string, so a case that is wrongly accepted fails here
        // as well as one with different wording.
        EXPECT_EQ(parsePortOptions(c.arguments, options), c.message) << c.arguments[0];
    }
}

}  // namespace
