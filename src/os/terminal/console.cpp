/*
 * Replays text-screen changes on a C stream, as escape sequences or as plain lines. On a terminal
 * it tracks both the terminal's cursor and the text screen's, and brings the first to the second
 * when something is drawn, a key is awaited or the run finishes. Elsewhere glyphs gather in a line
 * buffer, written at a line end, a clear or the finish. Write errors are remembered on the way and
 * reported by finish, which can end the process.
 */
#include "os/terminal/console.h"

#include <term.h>
#include <unistd.h>

#include <string>

#include "devices/cp437.h"
#include "os/process/standard_streams.h"
#include "os/terminal/terminal_state.h"

int terminalColorCount(const char* term) {
    if (term == nullptr || *term == '\0')
        return 0;
    // With somewhere to store the error, setupterm returns on an unknown terminal instead of
    // printing a message and exiting.
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != 0)
        return 0;
    const int colors = tigetnum("colors");
    const char* cursorAddress = tigetstr("cup");
    // terminfo marks a capability the terminal lacks with the address -1.
    const bool shows = colors >= 8 && cursorAddress != nullptr &&
                       cursorAddress != (char*)-1;  // NOLINT(performance-no-int-to-ptr)
    // Frees the entry setupterm made, so the capability strings must be examined before this.
    del_curterm(cur_term);
    return shows ? colors : 0;
}

bool terminalShowsText(const char* term) {
    return terminalColorCount(term) > 0;
}

int ansiColor(int color) {
    // Swaps bits 0 and 2 and keeps bits 1 and 3: 1 becomes 4, and 6 becomes 3.
    return (color & 0x0A) | (color & 1) << 2 | (color & 4) >> 2;
}

Console::Console(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {
    if (terminal)
        noteOutputTerminal(true);
}

void Console::setAttribute(unsigned char attribute) {
    if (attribute == attribute_)
        return;
    attribute_ = attribute;
    const int foreground = attribute & 0x0F;
    const int background = attribute >> 4 & 0x07;
    // Attribute 0x1E has foreground 14 and background 1, giving 90 + 3 = 93 and 40 + 4 = 44.
    const int foregroundCode = (foreground < 8 ? 30 : 90) + ansiColor(foreground & 7);
    emit("\x1b[0;" + std::to_string(foregroundCode) + ';' +
         std::to_string(40 + ansiColor(background)) + 'm');
}

// Rows move relative to the last known one, so the text screen may start anywhere down the
// terminal; columns are absolute.
void Console::moveTo(int row, int column) {
    if (row < shownRow_)
        emit("\x1b[" + std::to_string(shownRow_ - row) + 'A');
    if (row > shownRow_)
        emit("\x1b[" + std::to_string(row - shownRow_) + 'B');
    if (column != shownColumn_ || row != shownRow_)
        emit("\x1b[" + std::to_string(column) + 'G');
    shownRow_ = row;
    shownColumn_ = column;
}

void Console::flushLine() {
    line_ += '\n';
    emit(line_);
    line_.clear();
    lineColumns_ = 0;
}

void Console::put(int row, int column, unsigned char code, unsigned char attribute) {
    row_ = row;
    column_ = column + 1;
    if (terminal_) {
        setAttribute(attribute);
        moveTo(row, column);
        emit(cp437Glyph(code));
        // After column 80 this holds 81, so a later move to a real column is still sent.
        shownColumn_ = column + 1;
        return;
    }
    // Fills skipped columns: with 2 columns written, a glyph for column 5 gets two spaces first.
    for (; lineColumns_ < column - 1; ++lineColumns_)
        line_ += ' ';
    line_ += cp437Glyph(code);
    lineColumns_ = column;
}

void Console::newLine(int row) {
    if (terminal_) {
        emit("\r\n");
    } else {
        flushLine();
    }
    // After a scroll the terminal has scrolled too, so its cursor is on the screen's row.
    shownColumn_ = column_ = 1;
    shownRow_ = row_ = row;
}

void Console::cleared(unsigned char attribute) {
    if (terminal_) {
        setAttribute(attribute);
        emit("\x1b[H\x1b[2J");
    } else if (lineColumns_ > 0) {
        flushLine();
    }
    shownRow_ = row_ = 1;
    shownColumn_ = column_ = 1;
}

void Console::show(const TextChange& change) {
    switch (change.kind) {
        case TextChange::Kind::put:
            put(change.row, change.column, change.code, change.attribute);
            break;
        case TextChange::Kind::newLine:
            newLine(change.row);
            break;
        case TextChange::Kind::cleared:
            cleared(change.attribute);
            break;
        case TextChange::Kind::cursorMoved:
            // The terminal's own cursor stays put until the next moveTo.
            row_ = change.row;
            column_ = change.column;
            break;
    }
}

void Console::ringBell() {
    if (!terminal_)
        return;
    emit("\a");
    flush();
}

void Console::prepareForKeyWait() {
    if (terminal_) {
        if (!cursorHidden_)
            emit("\x1b[?25l");
        cursorHidden_ = true;
        noteCursorHidden(true);
        moveTo(row_, column_ > 80 ? 80 : column_);
    }
    flush();
}

bool awaitConsoleKey(Console& console, TerminalKeyboard& keyboard) {
    if (!console.terminal() || !keyboard.present())
        return false;
    console.prepareForKeyWait();
    return keyboard.awaitKey();
}

void Console::finish() {
    if (terminal_) {
        if (column_ <= 80)
            moveTo(row_, column_);
        emit("\x1b[0m");
        if (cursorHidden_)
            emit("\x1b[?25h");
        // No attribute byte equals -1, so the next setAttribute sends its colours again after the
        // reset.
        attribute_ = -1;
        cursorHidden_ = false;
        noteCursorHidden(false);
    } else if (lineColumns_ > 0) {
        flushLine();
    }
    flush();
    // Comes last because it may exit, and by now the terminal has its colours and cursor back.
    endOnOutputError(outputError_);
}

void Console::emit(std::string_view text) {
    const int error = writeOutput(out_, text);
    if (outputError_ == 0)
        outputError_ = error;
}

void Console::flush() {
    const int error = flushOutput(out_);
    if (outputError_ == 0)
        outputError_ = error;
}
