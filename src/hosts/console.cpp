/*
 * Shows text screen changes on a terminal with escape sequences, or as plain lines when the output
 * is no terminal. row_ and column_ hold the program's cursor, shownRow_ and shownColumn_ the
 * terminal's; the two are brought together only when something is put, a key is awaited or the run
 * finishes. Write errors are remembered and acted on in finish. The signal handler shares
 * file-level state with awaitKey, so that a signal during a key wait still restores the terminal.
 */
#include "hosts/console.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "hosts/output_file.h"
#include "hosts/standard_streams.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {

// The terminal settings to put back if a signal ends the run during a key wait, and
// whether standard output is a terminal whose colours and cursor need resetting.
termios savedTerminal{};
int savedTerminalFd = -1;
bool resetOutputOnSignal = false;

void restoreTerminal() {
    if (savedTerminalFd >= 0)
        tcsetattr(savedTerminalFd, TCSANOW, &savedTerminal);
    // Marks the settings as restored, so another call does nothing.
    savedTerminalFd = -1;
}

extern "C" void restoreAndReraise(int signal) {
    // The clean-up must come before the raise, which ends the process by default.
    removeUnfinishedOutput();
    restoreTerminal();
    static const char reset[] = "\x1b[0m\x1b[?25h";
    // Uses write because stdio is not allowed in a signal handler; the - 1 leaves out the closing
    // NUL.
    if (resetOutputOnSignal) [[maybe_unused]]
        const auto written = write(STDOUT_FILENO, reset, sizeof reset - 1);
    // With the default action back, the raised signal ends the run, and the parent process sees
    // which signal it was.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The key string of the first key in what a terminal sent: an escape sequence is an
// extended key (the cursor keys by their scan codes), a lone escape is Escape.
std::string terminalKey(const unsigned char* bytes, ssize_t length) {
    // Up arrives as ESC [ A and becomes NUL and 72. Other sequences of three bytes or more get
    // scan code 0.
    if (length > 2 && bytes[0] == 0x1b) {
        const char scanCode = bytes[2] == 'A'   ? 72
                              : bytes[2] == 'B' ? 80
                              : bytes[2] == 'C' ? 77
                              : bytes[2] == 'D' ? 75
                                                : 0;
        return std::string{'\0', scanCode};
    }
    switch (bytes[0]) {
        case '\n':
            return "\r";
        // Many terminals send 0x7f for Backspace.
        case 0x7f:
            return "\b";
        default:
            return std::string(1, static_cast<char>(bytes[0]));
    }
}

}  // namespace

int ansiColor(int color) {
    // Swaps bits 0 and 2, since blue is 1 and red 4 here but the reverse in ANSI: 1 becomes 4, and
    // 6 becomes 3.
    return (color & 0x0A) | (color & 1) << 2 | (color & 4) >> 2;
}

Console::Console(std::FILE* out, bool terminal, int keyboardFd)
    : out_(out), terminal_(terminal), keyboardFd_(keyboardFd) {
    resetOutputOnSignal = terminal;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(signal, restoreAndReraise);
}

void Console::setAttribute(unsigned char attribute) {
    if (attribute == attribute_)
        return;
    attribute_ = attribute;
    const int foreground = attribute & 0x0F;
    const int background = attribute >> 4 & 0x07;
    // Attribute 0x1E gives 90 + 3 = 93 for the foreground and 40 + 4 = 44 for the background.
    const int foregroundCode = (foreground < 8 ? 30 : 90) + ansiColor(foreground & 7);
    emit("\x1b[0;" + std::to_string(foregroundCode) + ';' +
         std::to_string(40 + ansiColor(background)) + 'm');
}

void Console::moveTo(int row, int column) {
    // Rows are moved by difference, because the screen's row 1 need not be the terminal's top
    // line; columns are absolute.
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
    // After column 80 this is 81, past the edge, which awaitKey and finish allow for.
    column_ = column + 1;
    if (terminal_) {
        setAttribute(attribute);
        moveTo(row, column);
        emit(cp437Glyph(code));
        shownColumn_ = column + 1;
        return;
    }
    // Fills the gap with blanks: with 2 columns written, a put at column 5 adds two blanks first.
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
        // The colour goes first, as many terminals clear with the current background.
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
            // Only noted here; the terminal's own cursor follows later, if it is needed.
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

bool Console::awaitKey() {
    if (keyboardFd_ < 0 || !isatty(keyboardFd_))
        return false;
    if (terminal_) {
        if (!cursorHidden_)
            emit("\x1b[?25l");
        cursorHidden_ = true;
        moveTo(row_, column_ > 80 ? 80 : column_);
    }
    // The read below blocks, so everything written must be visible before it.
    flush();
    termios raw{};
    // The settings are saved before savedTerminalFd is set, so a signal between the two cannot
    // restore an empty record.
    tcgetattr(keyboardFd_, &savedTerminal);
    savedTerminalFd = keyboardFd_;
    raw = savedTerminal;
    // With ISIG off, Ctrl+C arrives as an ordinary key during the wait and raises no signal.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    // The read waits for one byte without a time limit, then takes what is there, up to 16 bytes.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(keyboardFd_, TCSANOW, &raw);
    unsigned char bytes[16];
    const ssize_t length = read(keyboardFd_, bytes, sizeof bytes);
    restoreTerminal();
    if (length <= 0)
        return false;
    pushKey(terminalKey(bytes, length));
    return true;
}

void Console::finish() {
    if (terminal_) {
        if (column_ <= 80)
            moveTo(row_, column_);
        emit("\x1b[0m");
        if (cursorHidden_)
            emit("\x1b[?25h");
        // No attribute equals -1, so the next put sends its colour again after this reset.
        attribute_ = -1;
        cursorHidden_ = false;
    } else if (lineColumns_ > 0) {
        flushLine();
    }
    flush();
    endOnOutputError(outputError_);
}

void Console::emit(std::string_view text) {
    const int error = writeOutput(out_, text);
    // The first error is kept; later ones do not replace it.
    if (outputError_ == 0)
        outputError_ = error;
}

void Console::flush() {
    const int error = flushOutput(out_);
    if (outputError_ == 0)
        outputError_ = error;
}
