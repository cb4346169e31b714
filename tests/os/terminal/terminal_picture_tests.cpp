/*
 * Checks how a picture reaches a terminal: which cells it covers, which bytes an update sends,
 * what an answer or the environment tells of the terminal, and how the status line words the
 * progress. A TerminalPicture gets its size from resize, and update then returns the bytes to
 * write, an empty string when nothing changed. Layouts, answers and status texts are compared with
 * tables worked out by hand. The question to the terminal runs over two pipes, with a thread
 * playing the terminal at their far ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "devices/display.h"
#include "os/terminal/status_line.h"
#include "os/terminal/terminal_kind.h"
#include "os/terminal/terminal_picture.h"
#include "parts/picture/screen_image.h"

namespace {

TEST(TerminalPicture, FillsTheTerminalAtFourByThreeCentred) {
    struct Case {
        TerminalGeometry terminal;
        PictureKind kind;
        Rectangle cells;
    };
    // In 80 x 25 with cells twice as high as wide, 25 rows are as high as 50 columns are wide; 50
    // * 4 / 3 rounds to 67 columns, and (80 - 67) / 2 leaves 6 at the left. For kitty in 80 x 60
    // the last row is held back, so 30 rows are centred in 59 and start at 14, not 15. In a
    // terminal of one row nothing can be held back, and the image still gets its cell.
    const Case cases[] = {
        // cells twice as high as wide: height bound
        {{80, 25}, PictureKind::symbols, {6, 0, 67, 25}},
        {{160, 50}, PictureKind::symbols, {13, 0, 133, 50}},
        {{80, 60}, PictureKind::symbols, {0, 15, 80, 30}},  // width bound
        // 10 x 20 pixel cells: the same shape
        {{80, 25, 800, 500}, PictureKind::symbols, {6, 0, 67, 25}},
        {{100, 30, 1000, 300}, PictureKind::symbols, {30, 0, 40, 30}},  // square cells
        {{1, 1}, PictureKind::symbols, {0, 0, 1, 1}},
        // An image's last row would scroll the screen: 24 rows of 25, 64 x 24 cells of
        // 10 x 20 pixels being 640 x 480.
        {{80, 25, 800, 500}, PictureKind::sixel, {8, 0, 64, 24}},
        {{80, 60}, PictureKind::kitty, {0, 14, 80, 30}},
        {{1, 1}, PictureKind::iterm, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureCells(c.terminal, c.kind), c.cells)
            << c.terminal.columns << " x " << c.terminal.rows;
    }
}

TEST(TerminalPicture, SendsOnlyTheCellsThatChanged) {
    AttributePicture screen{};
    for (int x = 0; x < screenWidth; ++x)
        screen[240 * screenWidth + x] = 12;  // light red
    TerminalPicture picture(PictureKind::symbols, CellColors::indexed256);
    picture.resize({80, 25});
    const std::string whole = picture.update(screen.data(), standardPalette());
    // With 0 as its position, rfind looks at the very start only, so this tests a prefix. The
    // attributes are reset before the clear because a terminal may fill the cleared screen with
    // the current background.
    EXPECT_EQ(whole.rfind("\x1b[0m\x1b[2J", 0), 0U)
        << "the first picture is drawn on a clear screen";
    EXPECT_EQ(picture.update(screen.data(), standardPalette()), "")
        << "nothing changed, nothing sent";

    // With 67 x 25 cells over 640 x 480 pixels, a cell is about 9.6 x 19.2 pixels, so this block
    // of 10 x 20 touches just a few cells.
    for (int y = 96; y < 116; ++y) {
        for (int x = 320; x < 330; ++x)
            screen[y * screenWidth + x] = 15;  // white
    }
    const std::string change = picture.update(screen.data(), standardPalette());
    EXPECT_FALSE(change.empty());
    EXPECT_LT(change.size(), whole.size() / 5) << "a few cells, not the picture";

    picture.redraw();
    const std::string redrawn = picture.update(screen.data(), standardPalette());
    EXPECT_EQ(redrawn.rfind("\x1b[0m\x1b[2J", 0), 0U) << "a redraw clears the screen first";
    // The picture now holds the white block as well, so its length may differ a little from the
    // first one's; 20 bytes are allowed for that.
    EXPECT_GT(redrawn.size(), whole.size() - 20) << "and sends the picture whole";
}

TEST(TerminalPicture, AnUnbrokenPictureWhereTheTerminalSynchronizes) {
    AttributePicture screen{};
    TerminalPicture picture(PictureKind::symbols, CellColors::sixteen, true);
    picture.resize({80, 25});
    const std::string bytes = picture.update(screen.data(), standardPalette());
    // Mode 2026 set and reset must enclose all the bytes, so that the terminal shows them at once;
    // each sequence is 8 bytes long. An update without changes must not send the empty pair
    // either.
    EXPECT_EQ(bytes.rfind("\x1b[?2026h", 0), 0U);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "\x1b[?2026l");
    EXPECT_EQ(picture.update(screen.data(), standardPalette()), "") << "nothing to hold back";
}

// Black around a line gives spaces, whose foreground shows nowhere: none may reach the
// terminal as a colour numbered -1, in any number of colours.
TEST(TerminalPicture, EveryColourSentIsOne) {
    AttributePicture screen{};
    for (int x = 0; x < screenWidth; ++x)
        screen[240 * screenWidth + x] = 12;  // light red
    for (CellColors colors : {CellColors::sixteen, CellColors::indexed256, CellColors::truecolor}) {
        TerminalPicture picture(PictureKind::symbols, colors);
        picture.resize({80, 25});
        const std::string bytes = picture.update(screen.data(), standardPalette());
        EXPECT_EQ(bytes.find(";-"), std::string::npos) << static_cast<int>(colors);
        // In sixteen colours the foregrounds are numbered from 30, so a colour of -1 would come
        // out as 29 without any minus sign for the check above to find.
        EXPECT_EQ(bytes.find(";29;"), std::string::npos) << static_cast<int>(colors);
    }
}

TEST(TerminalKind, TheAnswerNamesTheImagesAndSynchronizedOutput) {
    struct Case {
        const char* answer;
        bool iterm;
        TerminalAbilities abilities;
    };
    // Parameter 4 among the device attributes means sixel, and it has to match as a whole number.
    // For mode 2026 the states 1 and 2 count as support, 0 and 4 do not. iTerm is known either by
    // the flag or by the name in the answer.
    const Case cases[] = {
        {"\x1b_Gi=31;OK\x1b\\\x1b[?2026;2$y\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;22c",
         false,
         {PictureKind::kitty, true}},
        {"\x1b[?62;4;22c", false, {PictureKind::sixel, false}},
        {"\x1b[?2026;0$y\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6c",
         false,
         {PictureKind::sixel, false}},
        {"\x1b[?4c", false, {PictureKind::sixel, false}},
        {"\x1b[?2026;1$y\x1b[?62;22c", false, {PictureKind::symbols, true}},
        {"\x1b[?1;2c", false, {PictureKind::symbols, false}},    // tmux
        {"\x1b[?64;42c", false, {PictureKind::symbols, false}},  // 42 is not 4
        {"\x1b[?2026;4$y\x1b[?64;42c", false, {PictureKind::symbols, false}},
        {"", false, {PictureKind::symbols, false}},  // no answer in time
        {"\x1b[?1;2c", true, {PictureKind::iterm, false}},
        {"\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?62;22c", false, {PictureKind::iterm, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(abilitiesFromAnswer(c.answer, c.iterm), c.abilities)
            << testing::PrintToString(c.answer);
}

// Over a long link the answer takes a while: one that comes late would be read as keys, and
// kitty's would end the animation.
TEST(TerminalKind, TheAnswerIsAwaitedAsALongLinkTakes) {
    int query[2];
    int answer[2];
    ASSERT_EQ(pipe(query), 0);
    ASSERT_EQ(pipe(answer), 0);
    std::thread terminal([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const std::string_view reply = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
        EXPECT_EQ(write(answer[1], reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    });
    EXPECT_EQ(askTerminal(answer[0], query[1], false, TerminalRoute::direct).pictures,
              PictureKind::kitty);
    terminal.join();
    // One byte more than the question, so that a longer one would show in the length read. The
    // question is still waiting in the pipe, as the thread only wrote.
    std::string asked(terminalQuery.size() + 1, '\0');
    EXPECT_EQ(read(query[0], asked.data(), asked.size()),
              static_cast<ssize_t>(terminalQuery.size()));
    EXPECT_EQ(asked.substr(0, terminalQuery.size()), terminalQuery);
    for (int fd : {query[0], query[1], answer[0], answer[1]})
        close(fd);
}

// COLORTERM can raise the number of colours but cannot make a terminal usable: a dumb or missing
// TERM gives no colours whatever it says.
TEST(TerminalKind, ColoursFromTermAndColorterm) {
    EXPECT_EQ(terminalColors("xterm-256color", "truecolor"), CellColors::truecolor);
    EXPECT_EQ(terminalColors("xterm-256color", nullptr), CellColors::indexed256);
    EXPECT_EQ(terminalColors("xterm", nullptr), CellColors::sixteen);
    EXPECT_EQ(terminalColors("dumb", "truecolor"), std::nullopt);
    EXPECT_EQ(terminalColors(nullptr, nullptr), std::nullopt);
}

// The time left is the missing frames over the rate so far: 1800 at 2400 a second are 0.75 s,
// shown as 0.8. Without a frame or without elapsed time there is no rate, and both parts are left
// out. From an hour on, minutes are rounded: 97 frames at 40 s each are 64 min 40 s, shown as 1 h
// 5 min.
TEST(StatusLine, SaysFramesRateAndTimeLeft) {
    const struct {
        std::uint64_t frames, frameLimit;
        double seconds;
        const char* text;
    } cases[] = {
        {1200, 3000, 0.5, "frame 1200 of 3000, 2400 frames/s, 0.8 s left"},
        {3000, 3000, 1.0, "frame 3000 of 3000, 3000 frames/s, 0.0 s left"},
        {0, 3000, 0, "frame 0 of 3000"},
        // Frames seconds apart: no frame yet, then one every 5 s and every 40 s.
        {0, 20, 7.0, "frame 0 of 20"},
        {2, 20, 10.0, "frame 2 of 20, 0.20 frames/s, 1 min 30 s left"},
        {3, 100, 120.0, "frame 3 of 100, 0.03 frames/s, 1 h 5 min left"},
        {7, 10, 2.0, "frame 7 of 10, 3.5 frames/s, 0.9 s left"},
        {1, 1'000'000'000, 1.0, "frame 1 of 1000000000, 1.0 frames/s, 277777 h 47 min left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusText(c.frames, c.frameLimit, c.seconds), c.text)
            << c.frames << " of " << c.frameLimit << " in " << c.seconds << " s";
    }
}

}  // namespace
