#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "devices/host.h"
#include "os/terminal/terminal_keyboard.h"

// The text screen on standard output. On a terminal: colours and cursor control with the
// glyphs as UTF-8. Otherwise: plain lines holding exactly what was written to each row.
class Console {
  public:
    Console(std::FILE* out, bool terminal);

    bool terminal() const { return terminal_; }

    void show(const TextChange& change);
    void ringBell();

    // Before a wait for a key: the cursor hidden where the text screen has it.
    void prepareForKeyWait();

    // Leaves the terminal as it was found, the cursor where the text screen has it. When
    // the text could not be written, says so and ends with status 1.
    void finish();

  private:
    void put(int row, int column, unsigned char code, unsigned char attribute);
    void newLine(int row);
    void cleared(unsigned char attribute);
    void setAttribute(unsigned char attribute);
    void moveTo(int row, int column);
    void flushLine();
    // Every write goes through these, which keep the first error.
    void emit(std::string_view text);
    void flush();

    std::FILE* out_;
    int outputError_ = 0;
    bool terminal_;
    // Terminal: where the terminal's cursor is and where the text screen's is.
    int shownRow_ = 1;
    int shownColumn_ = 1;
    int row_ = 1;
    int column_ = 1;
    int attribute_ = -1;
    bool cursorHidden_ = false;
    // Plain: the row being written.
    std::string line_;
    int lineColumns_ = 0;
};

// Whether a terminal of this TERM can show the text screen: it has colours and moves its
// cursor (a dumb one, or one that terminfo does not know, gets plain lines).
bool terminalShowsText(const char* term);
// The colours such a terminal has; 0 when it cannot show the text screen.
int terminalColorCount(const char* term);

// A wait for a key typed at the terminal, asked for only where the text went to a terminal:
// elsewhere nobody sees what asks. False at once when there is none.
bool awaitConsoleKey(Console& console, TerminalKeyboard& keyboard);

// The ANSI colour number of a text colour: ANSI counts red first.
int ansiColor(int color);
