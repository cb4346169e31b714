// The command line as the built program reads it: port options, help and version, and
// the program's own switches with their information screen and error report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "blackbox/binary_support.h"

namespace {

// Runs the built program with different command lines and checks its exit status, its printed text
// and the snapshot it writes or must not write. Two tests read the snapshot back, since its
// "Command tail" text shows which words were left over for the switches once the port options were
// taken out. The help test and the frame count test compare the whole output with the one text
// built by infoScreen(), so a change to that screen has to be made there too. Bad input of either
// kind, port option or switch value, must give status 2 and no snapshot.
TEST_F(Binary, BadPortOptionsExitTwoWithOneLineAndDrawNothing) {
    for (const std::string bad : {"--seed x", "--frames -1", "--bogus", "--snapshot"}) {
        // The valid snapshot option comes first, so a program that acted on options before
        // checking them all would leave bad.png behind. The bare "--snapshot" case ends the line,
        // so it has no value to take.
        const Result r = run("--snapshot=" + path("bad.png") + " " + bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.rfind("quelix: ", 0), 0U) << r.out;
        EXPECT_FALSE(std::filesystem::exists(path("bad.png")));
    }
}

TEST_F(Binary, PortOptionsAfterASwitchStillCount) {
    const Result r = run("/L5 --headless --frames 10 --snapshot " + path("late.png") + " /M");
    ASSERT_EQ(r.status, 0) << r.out;
    // The options and their values are cut out from between the switches, and what remains is
    // joined by one blank: "/L5 /M".
    EXPECT_EQ(readPng(path("late.png")).text.at("Command tail"), "/L5 /M");
    EXPECT_EQ(run("/L5 --bogus").status, 2) << "an unknown option after a switch is named too";
}

// Outside a screen saver's run a dash word is tail text, where the switches are found.
TEST_F(Binary, ADashWordInTheTailIsTheProgramsText) {
    // The fixed seed and frame count make two runs comparable pixel by pixel. The shell takes
    // redirections anywhere in a command, so the arguments added after them still reach the
    // program.
    const std::string run6 = "--headless --seed 3 --frames 300 </dev/null >/dev/null";
    // With -L5 on either side of /L6, a dash word wrongly read as a switch would show whether the
    // first or the last value wins.
    for (const std::string tail : {"/L6 -L5", "-L5 /L6", "/L6 -V"}) {
        const Result r = run(run6 + " --snapshot " + path("dash.png") + " " + tail);
        ASSERT_EQ(r.status, 0) << tail << ": " << r.out;
        ASSERT_EQ(run(run6 + " --snapshot " + path("plain.png") + " /L6").status, 0);
        EXPECT_EQ(readPng(path("dash.png")).pixels, readPng(path("plain.png")).pixels) << tail;
        EXPECT_EQ(readPng(path("dash.png")).text.at("Command tail"), tail);
    }
}

TEST_F(Binary, HelpAndVersion) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--snapshot FILE"), std::string::npos);
    EXPECT_NE(help.out.find("quelix '/?'"), std::string::npos);
    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the text stops after "SDL 2." to accept any minor version.
    EXPECT_EQ(version.out.rfind("quelix 1.1\nfeatures: window (Xlib; SDL 2.", 0), 0U) << version.out;
    EXPECT_NE(version.out.find("sound (libpipewire "), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("terminal keys (libtermkey"), std::string::npos) << version.out;
}

// The box glyphs take several bytes in UTF-8, so the std::string constructor that repeats one char
// cannot build these rows.
std::string repeated(int count, const std::string& glyph) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += glyph;
    return text;
}

// The information screen as plain console lines.
std::string infoScreen() {
    const std::string margin(14, ' ');
    const std::string side = "║";
    // Every row is 48 columns between its sides: 19 + 10 + 19 for the title, 6 + 36 + 6 for the
    // line under it. A changed text needs its padding changed too.
    return margin + "╔" + repeated(48, "═") + "╗\n" + margin + side + std::string(19, ' ') +
           "Quelix 1.1" + std::string(19, ' ') + side + "\n" + margin + side +
           std::string(48, ' ') + side + "\n" + margin + side + std::string(6, ' ') +
           "Remnants of lines that would not go." + std::string(6, ' ') + side + "\n" + margin +
           "╚" + repeated(48, "═") + "╝\n" + "\n" + repeated(80, "─") +
           "\n"
           "Syntax: QUELIX [SWITCHES]  Switches are not case sensitive.  Valid switches are:\n"
           "\n"
           "/Dxx   (D)elay factor for faster machines.  Valid range: 0-9999999.  Default 0.\n"
           "/Lxx   (L)ines for generating screen patterns.  Valid range: 3-32.  Default 4.\n"
           "/Cxx   (C)olor xx for single color (try it).  Valid range: 1-15.  Default 7.\n"
           "/M     (M)ulticolor.  Each line is a different color.  /M will override /C.\n"
           "/V     (V)ary colors.  Color shifts every bounce.  Really wild with /M and /N.\n"
           "/Nxx   (N)oise frequency xx enabled.  Valid range: 100-7000.  /N alone = Random.\n"
           "/?        Displays this screen, then exits.  Main program will not execute.\n"
           "\n"
           "SPACEBAR    while running freezes the screen.  Press again to continue running.\n";
}

// No window opens for the help path, so it needs no --headless.
TEST_F(Binary, HelpSwitchesPrintTheInformationScreenWithoutGraphics) {
    for (const std::string help : {"/?", "/h", "/HELP", "/L5 /?"}) {
        // The quotes keep the shell from expanding the question mark as a pattern, and they pass
        // "/L5 /?" as a single argument, which must still be split into two switches.
        const Result r = run("--snapshot " + path("never.png") + " '" + help + "'");
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out, infoScreen()) << help;
        EXPECT_FALSE(std::filesystem::exists(path("never.png")))
            << help << ": no graphics, no snapshot";
    }
}

TEST_F(Binary, AnAnimationEndedByItsFrameCountShowsTheInformationScreen) {
    const Result r = run("--headless --seed 3 --frames 50 /L5 /M /V /N /D2");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, infoScreen());
}

TEST_F(Binary, ABadSwitchValuePrintsTheErrorReportAndExitsTwo) {
    const struct {
        std::string arguments;
        // The switch as the report repeats it: in upper case, and with the blank after it when
        // another word follows. A bad value also wins over a later /?.
        std::string token;
    } cases[] = {
        {"/L40000", "/L40000"},         {"/c99999", "/C99999"},     {"'/L40000 /M'", "/L40000 "},
        {"/L40000 /M", "/L40000 "},  // separate arguments are joined by a blank
        {"/C40000 /L40000", "/L40000"}, {"/L40000 /?", "/L40000 "},
    };
    for (const auto& c : cases) {
        const Result r = run("--snapshot " + path("never.png") + " " + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.out, "\n\n         QUELIX Error: 6    Cause: " + c.token +
                             "\n\nType QUELIX /? for help on valid command line switches.\n")
            << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(path("never.png")));
    }
}

}  // namespace
