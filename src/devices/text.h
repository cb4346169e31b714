#pragma once

#include <string_view>

// The 80 x 25 text screen of code page 437 cells with a cursor and current colours.
inline constexpr int textRows = 25;
inline constexpr int textColumns = 80;

void resetText();

void setTextMode();
void clearText();
// A background of -1 keeps the current one.
void setTextColor(int foreground, int background = -1);
void moveCursor(int row, int column);
void tabToColumn(int column);
void printText(std::string_view text, bool lineEnd = false);
void printNumber(int number);
void repeatChar(int count, unsigned char code, bool lineEnd = false);

// Read functions for hosts and tests.
struct TextCell {
    unsigned char code;
    unsigned char attribute;  // foreground + 16 * background
};
TextCell textCell(int row, int column);
int cursorRow();
int cursorColumn();  // 81 while the cursor waits after column 80
unsigned char textAttribute();
