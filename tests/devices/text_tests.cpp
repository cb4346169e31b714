/*
 * Prints to the emulated text screen and reads back the cursor, the rows and the cells. The
 * fixture resets the devices before each test, so printing starts in text mode at row 1, column 1.
 * After a full row the cursor rests at column 81, and the move to the next row waits until
 * something more is printed, which is why a line end there does not leave an empty row.
 */
#include <gtest/gtest.h>

#include <string>

#include "devices/display.h"
#include "devices/text.h"
#include "support/test_host.h"

namespace {

class TextScreen : public ::testing::Test {
  protected:
    void SetUp() override { resetDevices(); }
};

TEST_F(TextScreen, EightyCharactersAndALineEndFillOneRow) {
    printText(std::string(80, 'a'));
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 81) << "waits after column 80";
    printText("", true);
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 1);
    printText("b");
    EXPECT_EQ(screenRow(2), "b");
}

TEST_F(TextScreen, ACharacterPastColumnEightyGoesToTheNextRow) {
    repeatChar(80, 'x');
    repeatChar(1, 'y');  // a one-character item fits no rest of line: a new line first
    EXPECT_EQ(screenRow(2), "y");
    moveCursor(5, 79);
    printText("ab");
    EXPECT_EQ(cursorColumn(), 81);
    EXPECT_EQ(screenRow(5, 79), "ab");
}

TEST_F(TextScreen, AnItemThatDoesNotFitBeginsANewLine) {
    // Columns 36 to 80 are 45 columns, so the two lengths tried lie on either side of the limit.
    tabToColumn(36);
    printText(std::string(45, 't'));
    EXPECT_EQ(cursorRow(), 1) << "45 characters from column 36 fit";
    moveCursor(1, 36);
    printText(std::string(46, 'u'));
    EXPECT_EQ(screenRow(2), std::string(46, 'u')) << "46 do not";
    moveCursor(10, 1);
    // A new line would give no more room than column 1 already does, so the item is split after 80
    // characters.
    printText(std::string(100, 'v'));
    EXPECT_EQ(screenRow(10), std::string(80, 'v')) << "at column 1 an item is not moved";
    EXPECT_EQ(screenRow(11), std::string(20, 'v'));
}

TEST_F(TextScreen, TabToColumnWritesBlanksAndEndsTheLineWhenPast) {
    setTextColor(2, 1);
    tabToColumn(5);
    EXPECT_EQ(cursorColumn(), 5);
    EXPECT_EQ(textCell(1, 4).attribute, 2 + 16 * 1) << "blanks are written in the current colours";
    printText("abc");
    // The cursor is at column 8 after abc, past column 3, so the line ends first and blanks then
    // lead to column 3 of row 2.
    tabToColumn(3);
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 3);
    tabToColumn(3);
    EXPECT_EQ(cursorRow(), 2) << "already at the column";
}

TEST_F(TextScreen, PrintNumberIsSignDigitsAndABlank) {
    printNumber(6);
    printNumber(-32768);
    printNumber(0);
    // The items take 3, 7 and 3 characters, which puts the cursor at column 14; screenRow leaves
    // off the last blank.
    EXPECT_EQ(screenRow(1), " 6 -32768  0");
    EXPECT_EQ(cursorColumn(), 14);
}

TEST_F(TextScreen, LineEndsFromTheLastRowsScrollRowsOneToTwentyFour) {
    // Row 24 is printed without a line end, since one there would already scroll row1 away.
    for (int r = 1; r <= 24; ++r)
        printText("row" + std::to_string(r), r < 24);
    moveCursor(25, 1);
    printText("bottom");
    moveCursor(24, 10);
    printText("", true);
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(screenRow(1), "row2");
    EXPECT_EQ(screenRow(23), "row24");
    EXPECT_EQ(screenRow(24), "");
    EXPECT_EQ(screenRow(25), "bottom") << "row 25 does not scroll";
    // A line end on row 25 scrolls the rows above it too, the second scroll here, so row3 comes to
    // the top.
    moveCursor(25, 1);
    printText("", true);
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(screenRow(1), "row3");
}

TEST_F(TextScreen, ColoursAndClearing) {
    setTextColor(12, 3);
    printText("x");
    setTextColor(9);
    printText("y");
    EXPECT_EQ(textCell(1, 1).attribute, 12 + 16 * 3);
    EXPECT_EQ(textCell(1, 2).attribute, 9 + 16 * 3) << "no background keeps the old one";
    moveCursor(25, 1);
    printText("z");
    clearText();
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(screenRow(1), "");
    EXPECT_EQ(textCell(1, 1).attribute, 9 + 16 * 3) << "cleared in the current colours";
    EXPECT_EQ(screenRow(25), "z") << "row 25 is not cleared";
}

TEST_F(TextScreen, SetTextModeActsOnlyWhenLeavingGraphics) {
    setTextColor(14, 1);
    printText("kept");
    setTextMode();
    EXPECT_EQ(screenRow(1), "kept") << "already in text mode: no effect";
    EXPECT_EQ(textAttribute(), 14 + 16);
    // Only a real change of mode clears the text and brings back attribute 7.
    setGraphicsMode();
    setTextMode();
    EXPECT_FALSE(inGraphicsMode());
    EXPECT_EQ(screenRow(1), "");
    EXPECT_EQ(textAttribute(), 7);
    EXPECT_EQ(cursorRow(), 1);
}

}  // namespace
