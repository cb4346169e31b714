/*
 * Builds one row at a time in line_ and, when the row ends, sends it to both out_ and written_.
 */
#include "os/win32/plain_console.h"

#include "devices/cp437.h"

void PlainConsole::flushLine() {
    line_ += '\n';
    written_ += line_;
    std::fwrite(line_.data(), 1, line_.size(), out_);
    line_.clear();
    lineColumns_ = 0;
}

void PlainConsole::show(const TextChange& change) {
    switch (change.kind) {
        case TextChange::Kind::put:
            // Columns count from 1: with 2 filled, a put at column 5 adds two blanks, then its
            // glyph.
            for (; lineColumns_ < change.column - 1; ++lineColumns_)
                line_ += ' ';
            line_ += cp437Glyph(change.code);
            lineColumns_ = change.column;
            break;
        case TextChange::Kind::newLine:
            flushLine();
            break;
        case TextChange::Kind::cleared:
            // A clear on an empty line adds no blank line.
            if (lineColumns_ > 0)
                flushLine();
            break;
        case TextChange::Kind::cursorMoved:
            break;
    }
}

void PlainConsole::finish() {
    if (lineColumns_ > 0)
        flushLine();
    std::fflush(out_);
}
