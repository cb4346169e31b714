/*
 * Checks what the console writes when the program ends, both to a terminal and to plain output.
 * consoleOutput runs an exit path and returns the bytes written; without a terminal they are
 * compared as lines of text. With one, the Terminal class replays them into a grid of cells, which
 * is compared with the program's own text screen. That screen is global and is reset at the start
 * of consoleOutput, so a comparison must follow the run it belongs to, before another begins.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "control/switches.h"
#include "devices/cp437.h"
#include "devices/program_end.h"
#include "devices/tail.h"
#include "devices/text.h"
#include "hosts/headless/headless_host.h"
#include "os/terminal/console.h"
#include "screens/info_screen.h"
#include "support/test_host.h"

namespace {

// Runs an exit path with the console writing to memory and returns what it wrote.
std::string consoleOutput(bool terminal, void (*exitPath)()) {
    resetDevices();
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    HeadlessHost host(HostServices(Console(out, terminal), TerminalKeyboard(-1, ""),
                                   Audio(true, false), std::nullopt,
                                   RecordingWriter(std::nullopt)));
    setActiveHost(host);
    exitStatusOf(exitPath);
    // The buffer's address and size are dependable only after a flush or close, so the stream is
    // closed before they are read. The buffer then belongs to the caller, who frees it.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

void switchError() {
    setCommandArguments({"/L40000 /M"});
    Options parsed;
    parseSwitches(parsed);
}

// A newline at the end of the text adds no empty last line, so the count equals the number of
// lines written.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// A row of the text screen as glyphs, trailing blanks cut.
std::string screenGlyphs(int row) {
    return cp437ToUtf8(screenRow(row));
}

TEST(ConsoleWithoutTerminal, TheErrorReportIsExactlyWhatWasWrittenWithoutEscapesOrBell) {
    EXPECT_EQ(consoleOutput(false, switchError),
              "\n\n         QUELIX Error: 6    Cause: /L40000 \n\n"
              "Type QUELIX /? for help on valid command line switches.\n");
}

TEST(ConsoleWithoutTerminal, TheInformationScreenIsOneLinePerWrittenRow) {
    const std::vector<std::string> out = lines(consoleOutput(false, exitToText));
    // An ASSERT, since the loop below reads 18 elements and would run past a shorter vector.
    ASSERT_EQ(out.size(), 18U) << "nothing for rows never written";
    for (int r = 1; r <= 18; ++r)
        EXPECT_EQ(out[r - 1], screenGlyphs(r)) << "row " << r;
    EXPECT_EQ(out[1].substr(0, 14), std::string(14, ' ')) << "the blanks of the tab are kept";
}

// A small terminal: enough of ANSI to replay what the console writes.
class Terminal {
  public:
    struct Cell {
        std::string glyph = " ";
        int foreground = 7;
        int background = 0;
    };

    // feed returns the index of the first byte it has not used, so the loop has no increment of
    // its own: a glyph or an escape can take several bytes.
    explicit Terminal(const std::string& output) {
        for (std::size_t i = 0; i < output.size();)
            i = feed(output, i);
    }
    const Cell& at(int row, int column) const { return cells_[row][column]; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool cursorShown() const { return cursorShown_; }
    int bells() const { return bells_; }
    std::string raw;  // any other control byte

  private:
    std::size_t feed(const std::string& s, std::size_t i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0x1b)
            return escape(s, i + 1);
        if (c == '\r') {
            column_ = 1;
        } else if (c == '\n') {
            // A line feed moves down and keeps the column; only a carriage return goes back to
            // column 1.
            lineFeed();
        } else if (c == '\a') {
            ++bells_;
        } else if (c < 0x20 || c == 0x7f) {
            raw += static_cast<char>(c);
        } else {
            // The first byte of a UTF-8 character tells its length. "○" starts with 0xE2 and takes
            // three bytes, yet fills one cell.
            std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The wrap waits for the next glyph: after column 80 the cursor stands at 81, and a
            // carriage return and line feed then move down one row, not two.
            if (column_ > 80) {
                column_ = 1;
                lineFeed();
            }
            cells_[row_][column_++] = {s.substr(i, length), foreground_, background_};
            return i + length;
        }
        return i + 1;
    }

    std::size_t escape(const std::string& s, std::size_t i) {
        EXPECT_EQ(s[i], '[');
        std::size_t end = i + 1;
        // Parameters run up to the final byte, which lies between @ and ~ and names the command.
        while (end < s.size() && !(s[end] >= '@' && s[end] <= '~'))
            ++end;
        const std::string parameters = s.substr(i + 1, end - i - 1);
        // A missing count means 1, as in ANSI: "A" moves up one row and "3A" three. A private
        // parameter such as "?25" is no count and is compared as text below.
        const int n =
            parameters.empty() || parameters[0] == '?' ? 1 : std::atoi(parameters.c_str());
        switch (s[end]) {
            case 'A':
                row_ -= n;
                break;
            case 'B':
                row_ += n;
                break;
            case 'G':
                column_ = n;
                break;
            case 'H':
                row_ = column_ = 1;
                break;
            case 'J':
                // Clears the whole grid whatever the parameter, in the colours now set, and leaves
                // the cursor where it is.
                for (auto& line : cells_) {
                    for (Cell& cell : line)
                        cell = {" ", foreground_, background_};
                }
                break;
            case 'l':
            case 'h':
                if (parameters == "?25")
                    cursorShown_ = s[end] == 'h';
                break;
            case 'm':
                graphicRendition(parameters);
                break;
            default:
                // An escape this class does not know fails the test, so the replay cannot silently
                // drift from what the console wrote.
                ADD_FAILURE() << "unexpected escape " << parameters << s[end];
        }
        return end + 1;
    }

    void graphicRendition(const std::string& parameters) {
        std::istringstream in(parameters);
        // Codes apply from left to right. "0;91;44" resets, then sets foreground 8 + 4 = 12 and
        // background 1; codes outside the ranges below change nothing.
        for (std::string p; std::getline(in, p, ';');) {
            const int code = p.empty() ? 0 : std::stoi(p);
            if (code == 0) {
                foreground_ = 7;
                background_ = 0;
            } else if (code >= 30 && code <= 37) {
                foreground_ = ansiColor(code - 30);
            } else if (code >= 90 && code <= 97) {
                foreground_ = 8 + ansiColor(code - 90);
            } else if (code >= 40 && code <= 47) {
                background_ = ansiColor(code - 40);
            }
        }
    }

    void lineFeed() {
        if (row_ < 25) {
            ++row_;
            return;
        }
        for (int r = 1; r < 25; ++r)
            cells_[r] = cells_[r + 1];
        cells_[25] = {};
    }

    // Rows and columns count from 1, as the terminal's do, so index 0 stays unused in both.
    std::vector<std::vector<Cell>> cells_ =
        std::vector<std::vector<Cell>>(26, std::vector<Cell>(82));
    int row_ = 1;
    int column_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    bool cursorShown_ = true;
    int bells_ = 0;
};

// The terminal shows every cell of the text screen: its glyph, and its colours where a
// glyph is visible.
void expectTerminalShowsTheScreen(const Terminal& terminal) {
    for (int r = 1; r <= textRows; ++r) {
        for (int c = 1; c <= textColumns; ++c) {
            const TextCell cell = textCell(r, c);
            const Terminal::Cell& shown = terminal.at(r, c);
            // The first mismatch ends the comparison, where a shifted screen would otherwise
            // report nearly every cell.
            ASSERT_EQ(shown.glyph, cp437Glyph(cell.code)) << "row " << r << " column " << c;
            // The attribute holds the background in its high four bits and the foreground in its
            // low four: 0x1E is 14 on 1.
            ASSERT_EQ(shown.background, cell.attribute >> 4) << "row " << r << " column " << c;
            // A blank shows no foreground, so the console may leave that colour as it was.
            if (cell.code != ' ') {
                ASSERT_EQ(shown.foreground, cell.attribute & 0x0F)
                    << "row " << r << " column " << c;
            }
        }
    }
}

TEST(TerminalConsole, ShowsTheInformationScreenInItsColoursAndRestoresTheCursor) {
    const Terminal terminal(consoleOutput(true, exitToText));
    expectTerminalShowsTheScreen(terminal);
    EXPECT_EQ(terminal.row(), 25);
    EXPECT_EQ(terminal.column(), 1);
    EXPECT_TRUE(terminal.cursorShown());
    EXPECT_EQ(terminal.raw, "");
    // Fixed colours at two places, since the comparison above would also pass if the text screen
    // itself held the wrong ones.
    EXPECT_EQ(terminal.at(1, 15).foreground, 9);
    EXPECT_EQ(terminal.at(2, 35).foreground, 12);
}

TEST(TerminalConsole, ShowsTheErrorReportWithOneBell) {
    const Terminal terminal(consoleOutput(true, switchError));
    expectTerminalShowsTheScreen(terminal);
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(terminal.raw, "");
    EXPECT_EQ(terminal.row(), 6) << "the prompt follows the report";
    EXPECT_EQ(terminal.column(), 1);
}

TEST(TerminalConsole, ControlCodesShowAsGlyphs) {
    const Terminal terminal(consoleOutput(true, [] {
        // The length is given because the text contains a zero byte, at which a plain C string
        // would end after three characters.
        printText(std::string("\x09\x07\x1b\x00\x7f", 5), true);
        endProgram();
    }));
    EXPECT_EQ(terminal.raw, "") << "no raw control byte";
    // Code 7 has to appear as its glyph here and not ring, unlike the bell of the error report.
    EXPECT_EQ(terminal.bells(), 0);
    const char* glyphs[] = {"○", "•", "←", " ", "⌂"};
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(terminal.at(1, c).glyph, glyphs[c - 1]) << c;
}

// ANSI numbers red 1 and blue 4, the PC the other way round, so bits 0 and 2 change places and the
// bright bit stays: 3 becomes 6, and 9 becomes 12. Applied twice it gives the colour back, so it
// serves in both directions.
TEST(AnsiColor, SwapsRedAndBlue) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(ansiColor(c), expected[c]) << c;
}

}  // namespace
