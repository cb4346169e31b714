/*
 * Checks drawing through tmux: reading the pane's place from the line tmux prints, and asking for
 * abilities when both tmux and the terminal outside must answer. The first is a table of lines and
 * results, the second an exchange over two pipes in which a thread plays both in turn.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "os/terminal/terminal_kind.h"
#include "os/terminal/tmux.h"

namespace {

TEST(Tmux, ThePanesPlaceInTheTerminalOutside) {
    struct Case {
        std::string_view printed;
        std::optional<TmuxPane> pane;
    };
    // The row is the pane's own plus the status lines above it: 12 with one line on top gives 13,
    // 3 with two gives 5, and a status that is off or at the bottom adds none. A missing, extra or
    // malformed word, or another device, voids the whole line.
    const Case cases[] = {
        {"/dev/pts/4 1 1 1 0 0 on bottom\n", TmuxPane{true, true, true, {0, 0}}},
        {"/dev/pts/4 0 2 1 12 41 on top\n",
         TmuxPane{false, true, true, {13, 41}}},                                 // below the status
        {"/dev/pts/4 1 0 0 3 0 2 top\n", TmuxPane{true, false, false, {5, 0}}},  // two status lines
        {"/dev/pts/4 1 1 1 3 7 off top\n", TmuxPane{true, true, true, {3, 7}}},
        {"/dev/pts/4 all 1 0 0 0 on bottom", TmuxPane{true, true, false, {0, 0}}},
        {"/dev/pts/7 1 1 1 0 0 on bottom\n", std::nullopt},  // another terminal's pane
        {"", std::nullopt},
        {"/dev/pts/4 1 1 1 0 0 on\n", std::nullopt},
        {"/dev/pts/4 1 1 1 x 0 on top\n", std::nullopt},
        {"/dev/pts/4 1 1 1 0 0 on top more\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tmuxPaneFrom(c.printed, "/dev/pts/4"), c.pane)
            << testing::PrintToString(c.printed);
    }
}

// In tmux, tmux is asked for synchronized output only; the terminal outside answers the
// whole question passed through, and its pictures are the run's.
TEST(Tmux, PicturesAreAskedOfTheTerminalOutside) {
    int query[2];
    int answer[2];
    ASSERT_EQ(pipe(query), 0);
    ASSERT_EQ(pipe(answer), 0);
    std::string passedThrough;
    appendTmuxPassthrough(passedThrough, terminalQuery);
    std::thread terminal([&] {
        const auto exchange = [&](std::string_view expected, std::string_view reply) {
            std::string asked(expected.size(), '\0');
            std::size_t got = 0;
            // A pipe may hand over fewer bytes than asked for, so reading goes on until the
            // expected length is there.
            while (got < asked.size()) {
                const ssize_t length = read(query[0], asked.data() + got, asked.size() - got);
                ASSERT_GT(length, 0);
                got += static_cast<std::size_t>(length);
            }
            EXPECT_EQ(asked, expected);
            EXPECT_EQ(write(answer[1], reply.data(), reply.size()),
                      static_cast<ssize_t>(reply.size()));
        };
        // The order matters: tmux first, then the terminal outside. Synchronized output follows
        // tmux's 2 despite the outer 0, and sixel comes from the outer 4.
        exchange(tmuxQuery, "\x1b[?2026;2$y\x1b[?1;2c");
        exchange(passedThrough, "\x1b[?2026;0$y\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6c");
    });
    EXPECT_EQ(askTerminal(answer[0], query[1], false, TerminalRoute::tmuxPassthrough),
              (TerminalAbilities{PictureKind::sixel, true}));
    terminal.join();
    for (int fd : {query[0], query[1], answer[0], answer[1]})
        close(fd);
}

}  // namespace
