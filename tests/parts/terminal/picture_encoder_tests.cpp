#include <gtest/gtest.h>

#include "parts/terminal/picture_encoder.h"

namespace {

TEST(AppendImageAt, PlacesImagesInTheTerminalOrThroughTmuxAtThePanesPlace) {
    const PaneOffset pane{2, 30};
    struct Case {
        const char* what;
        std::optional<PaneOffset> pane;
        std::string_view image;
        std::string_view expected;
    };
    const Case cases[] = {
        {"in the terminal itself", std::nullopt, "\x1bPq#0~\x1b\\", "\x1b[2;5H\x1bPq#0~\x1b\\"},
        // The pane's cursor goes to the image too; the terminal outside gets its own move,
        // with every sequence, as tmux puts its cursor home after each.
        {"a sixel image in a pane", pane, "\x1bPq#0~\x1b\\",
         "\x1b[2;5H\x1bPtmux;\x1b\x1b[4;35H\x1b\x1bPq#0~\x1b\x1b\\\x1b\\"},
        {"kitty's chunks each on its own", pane, "\x1b_Gm=1;AA\x1b\\\x1b_Gm=0;BB\x1b\\",
         "\x1b[2;5H\x1bPtmux;\x1b\x1b[4;35H\x1b\x1b_Gm=1;AA\x1b\x1b\\\x1b\\"
         "\x1bPtmux;\x1b\x1b[4;35H\x1b\x1b_Gm=0;BB\x1b\x1b\\\x1b\\"},
        {"an image that ends in BEL", pane, "\x1b]1337;File=:AA\a",
         "\x1b[2;5H\x1bPtmux;\x1b\x1b[4;35H\x1b\x1b]1337;File=:AA\a\x1b\\"},
    };
    for (const Case& c : cases) {
        std::string out = "before";
        appendImageAt(out, {{4, 1, 10, 10}, {}, c.pane}, 1, 4, c.image);
        EXPECT_EQ(out, "before" + std::string(c.expected)) << c.what;
    }
}

}  // namespace
