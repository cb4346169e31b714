#include "os/win32/console_win32.h"

#include "devices/cp437.h"
#include "os/terminal/console.h"

// The text screen on Windows is plain UTF-8 lines on standard output, each holding exactly
// what was written to its row, whether standard output is a console, a pipe or a file.

namespace {

std::string& writtenText() {
    static std::string text;
    return text;
}

}  // namespace

const std::string& consoleWritten() {
    return writtenText();
}

Console::Console(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

void Console::flushLine() {
    line_ += '\n';
    writtenText() += line_;
    std::fwrite(line_.data(), 1, line_.size(), out_);
    line_.clear();
    lineColumns_ = 0;
}

void Console::show(const TextChange& change) {
    switch (change.kind) {
        case TextChange::Kind::put:
            for (; lineColumns_ < change.column - 1; ++lineColumns_)
                line_ += ' ';
            line_ += cp437Glyph(change.code);
            lineColumns_ = change.column;
            break;
        case TextChange::Kind::newLine:
            flushLine();
            break;
        case TextChange::Kind::cleared:
            if (lineColumns_ > 0)
                flushLine();
            break;
        case TextChange::Kind::cursorMoved:
            break;
    }
}

// Plain lines ring no bell.
void Console::ringBell() {}

// Ends the line being written. A program started without a console has nowhere to write,
// and is not stopped by it.
void Console::finish() {
    if (lineColumns_ > 0)
        flushLine();
    std::fflush(out_);
}

// Plain lines are not looked at as they are written: no key is waited for there.
bool awaitConsoleKey(Console& /*console*/, TerminalKeyboard& /*keyboard*/) {
    return false;
}
