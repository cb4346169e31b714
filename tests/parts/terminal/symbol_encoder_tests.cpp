/*
 * Tests the encoder that turns a picture into terminal bytes, in two ways. One test replays the
 * bytes on a small model of a terminal, which keeps its cursor and colours between calls, and
 * compares the resulting cells with what a matcher derives from the same picture. The others
 * compare the bytes with expected strings, to pin down cursor moves, steps over unchanged cells
 * and colour codes. Order matters there: an encoder and its SentPicture stay together through a
 * run that begins with a cleared paint, and later expectations build on cells left by earlier
 * ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "parts/picture/screen_image.h"
#include "parts/terminal/block_symbols.h"
#include "parts/terminal/symbol_encoder.h"

namespace {

// A terminal's screen as the encoder's bytes leave it: cursor moves and forward steps,
// colours, and one cell a symbol; the colours kept in the encoder's own numbering.
class Screen {
  public:
    Screen(int columns, int rows, CellColors colors)
        : columns_(columns), colors_(colors), cells_(static_cast<std::size_t>(columns * rows)) {}

    // Cursor and colours carry over from one call to the next, so a string may rely on what the
    // previous one left. A failed assertion in a helper returns only from that helper, so the
    // caller has to ask HasFatalFailure() afterwards.
    void take(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\x1b') {
                ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
                std::size_t end = i + 2;
                while (end < bytes.size() && (std::isdigit(bytes[end]) || bytes[end] == ';'))
                    ++end;
                ASSERT_LT(end, bytes.size());
                sequence(parameters(bytes.substr(i + 2, end - i - 2)), bytes[end]);
                i = end + 1;
                continue;
            }
            const std::size_t length = (bytes[i] & 0x80) == 0 ? 1 : 3;  // symbols are U+25xx
            const std::string text = bytes.substr(i, length);
            std::size_t symbol = 0;
            while (symbol < blockSymbols().size() && blockSymbols()[symbol].text != text)
                ++symbol;
            ASSERT_LT(symbol, blockSymbols().size()) << "not a block symbol at " << i;
            ASSERT_GE(background_, 0) << "a cell in no background at " << i;
            ASSERT_TRUE(symbol == 0 || foreground_ >= 0) << "a symbol in no foreground at " << i;
            ASSERT_LT(column_, columns_) << "beyond the right edge";
            // Symbol 0 shows no foreground, so its cell records the background twice; otherwise a
            // leftover foreground would make two cells that look alike compare unequal.
            cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {
                static_cast<std::uint8_t>(symbol), symbol == 0 ? background_ : foreground_,
                background_};
            // There is no wrap to the next row: after the last column the cursor stands at
            // columns_, and another symbol without a move fails the edge check above.
            ++column_;
            i += length;
        }
    }

    const SymbolCell& at(int column, int row) const {
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }

  private:
    static std::vector<int> parameters(const std::string& text) {
        std::vector<int> values;
        std::size_t start = 0;
        // Empty text gives no values, which lets a step without a number be told apart. For "2;3"
        // the ends found are 1 and 3, and start then becomes 4, past the size, which ends the
        // loop.
        while (start <= text.size() && !text.empty()) {
            const std::size_t end = std::min(text.find(';', start), text.size());
            values.push_back(std::stoi(text.substr(start, end - start)));
            start = end + 1;
        }
        return values;
    }

    void sequence(const std::vector<int>& p, char final) {
        switch (final) {
            case 'H':
                ASSERT_EQ(p.size(), 2U);
                // The terminal counts rows and columns from 1, the cells here from 0.
                row_ = p[0] - 1;
                column_ = p[1] - 1;
                return;
            case 'C':
                // A step without a number moves one column; the cells passed over keep what they
                // had.
                column_ += p.empty() ? 1 : p[0];
                return;
            case 'm':
                colours(p);
                return;
            default:
                FAIL() << "an unexpected sequence ending in " << final;
        }
    }

    void colours(const std::vector<int>& p) {
        for (std::size_t k = 0; k < p.size(); ++k) {
            const int code = p[k];
            if (code == 0) {
                // A reset leaves no colour at all, so a symbol sent before a new background is set
                // fails in take() instead of passing with a default.
                foreground_ = background_ = -1;
            } else if ((code == 38 || code == 48) && colors_ == CellColors::indexed256) {
                // at() throws if the sequence ends before its operands do. In 38;5;203 the colour
                // is two places after the 38, so k moves on by 2 and the loop's own increment
                // reaches the next code.
                ASSERT_EQ(p.at(k + 1), 5);
                (code == 38 ? foreground_ : background_) = p.at(k + 2);
                k += 2;
            } else if ((code == 38 || code == 48) && colors_ == CellColors::truecolor) {
                ASSERT_EQ(p.at(k + 1), 2);
                (code == 38 ? foreground_ : background_) =
                    p.at(k + 2) << 16 | p.at(k + 3) << 8 | p.at(k + 4);
                k += 4;
            } else if (colors_ == CellColors::sixteen && code >= 30 && code <= 37) {
                foreground_ = code - 30;
            } else if (colors_ == CellColors::sixteen && code >= 90 && code <= 97) {
                // Bright colours follow the eight plain ones: 91 gives 9 here, and as a background
                // 101 - 92 gives 9 too.
                foreground_ = code - 82;
            } else if (colors_ == CellColors::sixteen && code >= 40 && code <= 47) {
                background_ = code - 40;
            } else if (colors_ == CellColors::sixteen && code >= 100 && code <= 107) {
                background_ = code - 92;
            } else {
                FAIL() << "colour code " << code << " in colours " << static_cast<int>(colors_);
            }
        }
    }

    int columns_;
    CellColors colors_;
    std::vector<SymbolCell> cells_;
    int row_ = 0;
    int column_ = 0;
    int foreground_ = -1;
    int background_ = -1;
};

// Nothing is clipped, so the rectangle must lie inside the picture.
void fill(AttributePicture& picture, int left, int top, int width, int height,
          std::uint8_t attribute) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x)
            picture[static_cast<std::size_t>(y * screenWidth + x)] = attribute;
    }
}

// Pictures changed a little at a time, as a figure changes them: after every picture the
// screen shows each cell as the matcher derives it from the whole picture.
TEST(SymbolEncoder, EachPictureLeavesTheScreenAsTheWholePicture) {
    const struct {
        Rectangle cells;
        CellColors colors;
    } cases[] = {
        {{6, 0, 67, 25}, CellColors::indexed256},
        {{0, 0, 80, 60}, CellColors::sixteen},
        {{13, 2, 133, 50}, CellColors::truecolor},
    };
    for (const auto& c : cases) {
        const auto encoder = makeSymbolEncoder(c.colors, {c.cells, {8, 16}});
        const SymbolMatcher matcher(c.cells.width, c.cells.height, c.colors);
        // The screen reaches from the terminal's corner to the far edge of the picture's cells, so
        // the offset is tested as well: 6 + 67 makes 73 columns in the first case.
        Screen screen(c.cells.x + c.cells.width, c.cells.y + c.cells.height, c.colors);
        AttributePicture picture{};
        SentPicture sent;
        // The fixed seed gives the same numbers on each run, so a failing picture can be met
        // again.
        std::mt19937 random(11);
        for (int step = 0; step < 30; ++step) {
            const bool first = step == 0;
            if (!first) {
                for (int n = 0; n < 6; ++n) {
                    // The margin of 40 keeps the widest bar inside: x is at most screenWidth - 41,
                    // and 40 pixels from there end at screenWidth - 2.
                    const int x = static_cast<int>(random() % (screenWidth - 40));
                    const int y = static_cast<int>(random() % (screenHeight - 40));
                    fill(picture, x, y, 1 + static_cast<int>(random() % 40),
                         1 + static_cast<int>(random() % 3),
                         static_cast<std::uint8_t>(random() % 16));
                }
            }
            screen.take(encoder->paint({picture.data(), &standardPalette(),
                                        &sent.take(picture.data(), standardPalette()), first}));
            // Without this the loop would go on comparing cells after take() had given up halfway
            // through the bytes.
            if (HasFatalFailure())
                return;
            for (int y = 0; y < c.cells.height; ++y) {
                for (int x = 0; x < c.cells.width; ++x) {
                    ASSERT_EQ(screen.at(c.cells.x + x, c.cells.y + y),
                              matcher.match(picture.data(), x, y))
                        << "colours " << static_cast<int>(c.colors) << ", picture " << step
                        << ", cell " << x << ", " << y;
                }
            }
        }
    }
}

// Cells of 8 x 8 pixels, in 16 colours.
TEST(SymbolEncoder, SendsOnlyTheCellsThatLookDifferent) {
    // The picture starts at column 2, row 1 counted from 0, so its cell at column 3, row 2 is
    // addressed from 1 as row 4, column 6.
    const auto encoder = makeSymbolEncoder(CellColors::sixteen, {{2, 1, 80, 60}, {8, 16}});
    AttributePicture picture{};
    SentPicture sent;
    const auto paint = [&](bool cleared) {
        return encoder->paint({picture.data(), &standardPalette(),
                               &sent.take(picture.data(), standardPalette()), cleared});
    };
    const std::string whole = paint(true);
    // The move takes 6 bytes and the colours 7, which leaves 3 of the 16 for the first blank
    // cells.
    EXPECT_EQ(whole.substr(0, 16), "\x1b[2;3H\x1b[0;40m   ") << "the picture's corner first";
    EXPECT_EQ(std::count(whole.begin(), whole.end(), ' '), 80 * 60) << "every cell";
    EXPECT_EQ(paint(false), "") << "nothing changed";

    fill(picture, 3 * 8, 2 * 8, 8, 8, 12);  // the cell at column 3, row 2: light red
    EXPECT_EQ(paint(false), "\x1b[4;6H\x1b[0;101m ");
    fill(picture, 3 * 8, 2 * 8, 8, 4, 0);  // its upper half black again
    // The symbol is the upper half block, so black is now the foreground and light red the
    // background.
    EXPECT_EQ(paint(false), "\x1b[4;6H\x1b[0;30;101m\u2580");
    fill(picture, 5 * 8, 2 * 8, 8, 4, 12);  // two cells on: an upper half that repeats
    EXPECT_EQ(paint(false), "\x1b[4;8H\x1b[0;91;40m\u2580");
    fill(picture, 6 * 8, 2 * 8, 8, 4, 12);
    fill(picture, 9 * 8, 2 * 8, 8, 4, 12);
    // Two spaces are 2 bytes, a step over two cells would be 4. Spaces serve only because those
    // cells are black, the background already set.
    EXPECT_EQ(paint(false), "\x1b[4;9H\x1b[0;91;40m\u2580  \u2580")
        << "two black cells between sent again, shorter than a step";
    fill(picture, 12 * 8, 2 * 8, 8, 4, 12);
    fill(picture, 18 * 8, 2 * 8, 8, 4, 12);
    // Cells 13 to 17 are skipped: the step takes 4 bytes, five spaces would take 5.
    EXPECT_EQ(paint(false), "\x1b[4;15H\x1b[0;91;40m\u2580\x1b[5C\u2580")
        << "a step over five cells";
    fill(picture, 21 * 8, 2 * 8, 8, 8, 9);  // light blue between two more
    fill(picture, 20 * 8, 2 * 8, 8, 4, 12);
    fill(picture, 23 * 8, 2 * 8, 8, 4, 12);
    // Cell 22 is black while the background is still light blue, so a space would repaint it
    // wrongly and a step is sent. Light red stays set throughout, so cell 23 needs only its
    // background.
    EXPECT_EQ(paint(false), "\x1b[4;23H\x1b[0;91;40m\u2580\x1b[104m \x1b[C\x1b[40m\u2580")
        << "only the colour that changes; a step over a cell not of the pen's background";
    fill(picture, 20 * 8, 2 * 8, 8, 4, 0);
    fill(picture, 24 * 8, 2 * 8, 8, 4, 12);
    // Cell 21 is light blue and cell 23 a half block, so spaces on black would spoil them.
    EXPECT_EQ(paint(false), "\x1b[4;23H\x1b[0;40m \x1b[3C\x1b[91m\u2580")
        << "a step over cells not all of the pen's background";

    picture[10 * screenWidth + 100] = 8;  // dark grey, too little to show
    EXPECT_EQ(paint(false), "") << "a pixel that changes no cell's look";

    const std::string again = paint(true);
    // Byte E2 begins the UTF-8 form of the block symbols and occurs in no escape sequence, so
    // spaces and E2 bytes together count the cells.
    EXPECT_EQ(std::count(again.begin(), again.end(), ' ') +
                  std::count(again.begin(), again.end(), '\xe2'),
              80 * 60)
        << "a cleared screen has every cell again";
}

// The colours in each of the terminal's ways, none of them -1 (a space's foreground is its
// background); a change of palette changes the cells' colours.
TEST(SymbolEncoder, ColoursInTheTerminalsOwnWays) {
    // In the 256-colour cube 203 is 16 + 36 * 5 + 6 * 1 + 1 and 46 is 16 + 6 * 5, the nearest
    // steps to the two colours written out in the truecolor case.
    const struct {
        CellColors colors;
        const char* upperHalf;
        const char* recoloured;
    } cases[] = {
        {CellColors::sixteen, "\x1b[0;91;40m", "\x1b[0;92;40m"},
        {CellColors::indexed256, "\x1b[0;38;5;203;48;5;16m", "\x1b[0;38;5;46;48;5;16m"},
        {CellColors::truecolor, "\x1b[0;38;2;255;85;85;48;2;0;0;0m",
         "\x1b[0;38;2;0;255;0;48;2;0;0;0m"},
    };
    AttributePicture picture{};
    fill(picture, 0, 0, screenWidth, screenHeight / 2, 12);
    PaletteTable palette = standardPalette();
    for (const auto& c : cases) {
        // One cell covers the whole picture, so its light red upper half and black lower half
        // become a single half block.
        const auto encoder = makeSymbolEncoder(c.colors, {{0, 0, 1, 1}, {8, 16}});
        SentPicture sent;
        EXPECT_EQ(
            encoder->paint({picture.data(), &palette, &sent.take(picture.data(), palette), true}),
            std::string("\x1b[1;1H") + c.upperHalf + "\u2580");
        // The pixels stay as they are; the changed palette alone must cause the cell to be sent
        // again.
        palette[12] = paletteColor(0, 63, 0);
        EXPECT_EQ(
            encoder->paint({picture.data(), &palette, &sent.take(picture.data(), palette), false}),
            std::string("\x1b[1;1H") + c.recoloured + "\u2580");
        // The palette is shared by the cases, and the next one expects light red first.
        palette = standardPalette();
    }
}

}  // namespace
