/*
 * Draws a coloured box with a title and credit line, then a rule and the switch help, and waits
 * for a key. boxEdge and boxRow each print a whole row and expect the box colour to be set
 * already; boxRow restores it after its text. exitToText switches to text mode before drawing,
 * then ends the program.
 */
#include "screens/info_screen.h"

#include "devices/keyboard.h"
#include "devices/program_end.h"
#include "devices/text.h"

const std::string_view creditMask = "Q7u!e8L*i2X#q5U&e9L+i3X$q6U^e0L~i4X%";
// Has 36 bytes, one for each mask byte. A zero byte in it would end the view early, since its
// length is counted up to the first null.
const std::string_view creditLine =
    "\x03\x52\x18\x4f\x04\x56\x38\x59\x49\x5d\x3e\x03\x1d\x5c\x3b\x43\x16\x19"
    "\x38\x43\x08\x47\x78\x53\x1e\x43\x39\x3a\x45\x5e\x23\x0a\x49\x53\x37\x0b";

namespace {

constexpr unsigned char side = 186;
constexpr int boxLeft = 15;
constexpr int boxRight = 64;
constexpr int boxColor = 9;

constexpr std::string_view switchLines[] = {
    "Syntax: QUELIX [SWITCHES]  Switches are not case sensitive.  Valid switches are:",
    "",
    "/Dxx   (D)elay factor for faster machines.  Valid range: 0-9999999.  Default 0.",
    "/Lxx   (L)ines for generating screen patterns.  Valid range: 3-32.  Default 4.",
    "/Cxx   (C)olor xx for single color (try it).  Valid range: 1-15.  Default 7.",
    "/M     (M)ulticolor.  Each line is a different color.  /M will override /C.",
    "/V     (V)ary colors.  Color shifts every bounce.  Really wild with /M and /N.",
    "/Nxx   (N)oise frequency xx enabled.  Valid range: 100-7000.  /N alone = Random.",
    "/?        Displays this screen, then exits.  Main program will not execute.",
    "",
    "SPACEBAR    while running freezes the screen.  Press again to continue running.",
};

void printSide(bool lineEnd) {
    repeatChar(1, side, lineEnd);
}

// Two corners and 48 bars make 50 characters, columns 15 to 64, so the corners meet the sides
// boxRow prints.
void boxEdge(unsigned char leftCorner, unsigned char rightCorner) {
    tabToColumn(boxLeft);
    printText(std::string{static_cast<char>(leftCorner)} + std::string(48, '\xCD') +
                  static_cast<char>(rightCorner),
              true);
}

// A box row: its sides in the box colour around a text in its own colour.
void boxRow(int textColumn, int textColor, std::string_view text) {
    tabToColumn(boxLeft);
    printSide(false);
    setTextColor(textColor);
    tabToColumn(textColumn);
    printText(text);
    setTextColor(boxColor);
    tabToColumn(boxRight);
    printSide(true);
}

}  // namespace

// XOR with the mask undoes itself, so the same call also produces the stored form. The text must
// not be longer than the mask, which is indexed without wrapping.
std::string unscrambleText(std::string_view text) {
    std::string shown;
    for (std::size_t j = 0; j < text.size(); ++j)
        shown += static_cast<char>(text[j] ^ creditMask[j]);
    return shown;
}

void showInfoScreen() {
    clearText();
    setTextColor(boxColor);
    boxEdge(201, 187);
    // Ten characters from column 35 end at 44, centred between 15 and 64; the 36 of the credit
    // line run from 22 to 57.
    boxRow(35, 12, "Quelix 1.1");
    tabToColumn(boxLeft);
    printSide(false);
    tabToColumn(boxRight);
    printSide(true);
    boxRow(22, 2, unscrambleText(creditLine));
    boxEdge(200, 188);
    printText("", true);
    setTextColor(7, 0);
    repeatChar(80, 196, true);
    for (std::string_view line : switchLines)
        printText(line, true);
    moveCursor(25, 1);
    waitForKey();
}

void exitToText() {
    setTextMode();
    showInfoScreen();
    setTextColor(7, 0);
    endProgram();
}
