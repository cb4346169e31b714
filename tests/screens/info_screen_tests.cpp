/*
 * Tests the information screen by running exitToText() on a scripted host and catching the exit
 * status it ends with. The resulting text screen is compared with a table of spans, and the host's
 * poll count shows how long the program waited for a key. Each run starts from resetDevices(), so
 * neither keys nor polls carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/cp437.h"
#include "devices/display.h"
#include "devices/keyboard.h"
#include "devices/text.h"
#include "screens/info_screen.h"
#include "support/test_host.h"

namespace {

const std::string credit = "Remnants of lines that would not go.";

// Repeats a string, not a char, because a box-drawing glyph takes several bytes in UTF-8.
std::string times(int count, const std::string& glyph) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += glyph;
    return text;
}

// Spans hold row, column, text and attribute, counted from 1. The frame is 1 + 48 + 1 = 50 cells
// wide, so from column 15 its right side falls in column 64.
const std::vector<TextSpan>& infoScreen() {
    static const std::vector<TextSpan> spans = {
        {1, 15, "╔" + times(48, "═") + "╗", 9},
        {2, 15, "║", 9},
        {2, 35, "Quelix 1.1", 12},
        {2, 64, "║", 9},
        {3, 15, "║", 9},
        {3, 64, "║", 9},
        {4, 15, "║", 9},
        {4, 22, credit, 2},
        {4, 64, "║", 9},
        {5, 15, "╚" + times(48, "═") + "╝", 9},
        {7, 1, times(80, "─"), 7},
        {8, 1,
         "Syntax: QUELIX [SWITCHES]  Switches are not case sensitive.  Valid switches are:", 7},
        {10, 1, "/Dxx   (D)elay factor for faster machines.  Valid range: 0-9999999.  Default 0.",
         7},
        {11, 1, "/Lxx   (L)ines for generating screen patterns.  Valid range: 3-32.  Default 4.",
         7},
        {12, 1, "/Cxx   (C)olor xx for single color (try it).  Valid range: 1-15.  Default 7.", 7},
        {13, 1, "/M     (M)ulticolor.  Each line is a different color.  /M will override /C.", 7},
        {14, 1, "/V     (V)ary colors.  Color shifts every bounce.  Really wild with /M and /N.",
         7},
        {15, 1, "/Nxx   (N)oise frequency xx enabled.  Valid range: 100-7000.  /N alone = Random.",
         7},
        {16, 1, "/?        Displays this screen, then exits.  Main program will not execute.", 7},
        {18, 1, "SPACEBAR    while running freezes the screen.  Press again to continue running.",
         7},
    };
    return spans;
}

TEST(InfoScreen, MatchesItsLayoutCellByCellWithColours) {
    resetDevices();
    // Starting in graphics mode makes the later check for text mode mean something.
    setGraphicsMode();
    EXPECT_EQ(exitStatusOf(exitToText), 0);
    EXPECT_FALSE(inGraphicsMode());
    expectTextScreen(infoScreen());
    EXPECT_EQ(cursorRow(), 25);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(textAttribute(), 7);
}

TEST(InfoScreen, WaitsForAFurtherKeyAndAnyKeyEndsIt) {
    // The length 2 is needed for the key that begins with a zero byte; without it the string would
    // be empty.
    for (const std::string& key : {std::string("x"), std::string("\0P", 2), std::string("\x1b")}) {
        ScriptedHost& host = resetDevices();
        host.keyAtPoll(3, key);
        EXPECT_EQ(exitStatusOf(exitToText), 0);
        EXPECT_EQ(host.polls(), 3U) << "the wait polls until the key comes";
    }
    ScriptedHost& host = resetDevices();
    // The key scripted for poll 9 must stay unreached: the waiting key ends the run at poll 1.
    pushKey("t");  // typed ahead
    host.keyAtPoll(9, "l");
    EXPECT_EQ(exitStatusOf(exitToText), 0);
    EXPECT_EQ(host.polls(), 1U) << "a key typed ahead ends the wait at once";
}

TEST(CreditLine, IsStoredScrambledAndShownPlain) {
    // Both lengths equal the credit's 36 characters.
    EXPECT_EQ(creditLine.size(), 36U);
    EXPECT_EQ(creditMask.size(), 36U);
    EXPECT_EQ(unscrambleText(creditLine), credit);
    EXPECT_EQ(std::string(creditLine).find("lines"), std::string::npos);
}

}  // namespace
