/*
 * Keeps the text screen as a grid of cells and reports each visible change to the host after
 * making it. Printing goes through beginItem, which may start a new line for the whole item, and
 * then putChar, which wraps single characters. Row, column and attribute are shared by all of
 * these, and a cell takes the attribute current when it is written. Row 25 stays out of scrolling
 * and of clearText; only resetText blanks it.
 */
#include "devices/text.h"

#include <array>
#include <string>

#include "devices/display.h"
#include "devices/host.h"
#include "devices/program_end.h"

namespace {

constexpr unsigned char blank = ' ';
constexpr unsigned char standardAttribute = 7;  // light grey on black

std::array<std::array<TextCell, textColumns + 1>, textRows + 1> cells{};  // 1-based
int row = 1;
int column = 1;
unsigned char attribute = standardAttribute;

void blankRow(int r) {
    for (int c = 1; c <= textColumns; ++c)
        cells[r][c] = {blank, attribute};
}

// To column 1 of the next row; from row 24 or 25, rows 1-24 scroll up and the cursor
// lands on row 24.
void newLine() {
    column = 1;
    const bool scroll = row >= textRows - 1;
    if (scroll) {
        for (int r = 1; r < textRows - 1; ++r)
            cells[r] = cells[r + 1];
        // The freed row takes the current colours, not those of the text that scrolled away.
        blankRow(textRows - 1);
        row = textRows - 1;
    } else {
        ++row;
    }
    activeHost().textChanged({TextChange::Kind::newLine, row});
}

void putChar(unsigned char code) {
    // The wrap is put off until another character arrives, so filling column 80 of row 24 does not
    // scroll by itself.
    if (column > textColumns)
        newLine();
    cells[row][column] = {code, attribute};
    activeHost().textChanged({TextChange::Kind::put, row, column, code, attribute});
    ++column;  // 81: waits after column 80
}

// An item longer than the rest of the line begins on a new one, unless the cursor is
// already at the start of a line.
void beginItem(std::size_t length) {
    // From column 75 six places are left, so a 7-character item moves to a new line; at column 81
    // none are left, and only an empty item stays.
    const std::size_t rest = static_cast<std::size_t>(textColumns + 1 - column);
    if (length > rest && column > 1)
        newLine();
}

void printItem(std::string_view text, bool lineEnd) {
    beginItem(text.size());
    for (char ch : text)
        putChar(static_cast<unsigned char>(ch));
    if (lineEnd)
        newLine();
}

}  // namespace

void resetText() {
    attribute = standardAttribute;
    for (int r = 1; r <= textRows; ++r)
        blankRow(r);
    row = 1;
    column = 1;
}

void setTextMode() {
    if (!inGraphicsMode())
        return;
    // Graphics mode is left first and a failure there ends the run before the text screen is
    // touched. resetText itself tells the host nothing, hence the notice that follows.
    leaveGraphicsMode();
    endIfFailed();  // the outputs all done, one of them failed
    resetText();
    activeHost().textChanged({TextChange::Kind::cleared, 1, 1, 0, attribute});
}

void clearText() {
    for (int r = 1; r < textRows; ++r)
        blankRow(r);
    row = 1;
    column = 1;
    activeHost().textChanged({TextChange::Kind::cleared, 1, 1, 0, attribute});
}

void setTextColor(int foreground, int background) {
    // Foreground 14 on background 1 gives 14 + 16 * 1 = 30; a negative background reuses the upper
    // bits.
    const int back = background < 0 ? attribute >> 4 : background & 0x07;
    attribute = static_cast<unsigned char>((foreground & 0x0F) | back << 4);
}

void moveCursor(int newRow, int newColumn) {
    row = newRow;
    column = newColumn;
    activeHost().textChanged({TextChange::Kind::cursorMoved, row, column});
}

void tabToColumn(int target) {
    // From column 10, a tab to 5 starts a new line and writes blanks in columns 1 to 4. Cells
    // passed over are overwritten, not skipped.
    if (column > target)
        newLine();
    while (column < target)
        putChar(blank);
}

void printText(std::string_view text, bool lineEnd) {
    printItem(text, lineEnd);
}

void printNumber(int number) {
    // The sign place and the trailing blank count towards the item's length: 5 prints as " 5 ",
    // and needs three columns to stay on the line.
    std::string item = number < 0 ? "-" : " ";
    item += std::to_string(number < 0 ? -number : number);
    item += ' ';
    printItem(item, false);
}

void repeatChar(int count, unsigned char code, bool lineEnd) {
    beginItem(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        putChar(code);
    if (lineEnd)
        newLine();
}

TextCell textCell(int r, int c) {
    return cells[r][c];
}
int cursorRow() {
    return row;
}
int cursorColumn() {
    return column;
}
unsigned char textAttribute() {
    return attribute;
}
