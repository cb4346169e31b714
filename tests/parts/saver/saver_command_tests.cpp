/*
 * Tables of command words check which forms are parsed into a kind and a window number, and which
 * give no command at all. A window of 0 in the expected results stands for none given.
 */
#include <gtest/gtest.h>

#include "parts/saver/saver_command.h"

namespace {

using Kind = SaverCommand::Kind;

// Slash or dash, either letter case, and a number after a colon or as its own word are all
// accepted. Numbers may be decimal or hexadecimal: 0x1A2B is 6699.
TEST(SaverCommand, EveryFormWindowsGives) {
    const struct {
        std::vector<std::string> words;
        Kind kind;
        std::uintptr_t window;
    } cases[] = {
        {{}, Kind::settings, 0},
        {{"/c"}, Kind::settings, 0},
        {{"/C:1234"}, Kind::settings, 1234},
        {{"-c", "99"}, Kind::settings, 99},
        {{"/s"}, Kind::fullScreen, 0},
        {{"-S"}, Kind::fullScreen, 0},
        {{"/p", "1234"}, Kind::preview, 1234},
        {{"/P:0x1A2B"}, Kind::preview, 0x1A2B},
        {{"-p", "65538"}, Kind::preview, 65538},
    };
    for (const auto& c : cases) {
        const auto command = saverCommand(c.words);
        // This must be fatal, since the next lines dereference the optional.
        ASSERT_TRUE(command) << testing::PrintToString(c.words);
        EXPECT_EQ(command->kind, c.kind) << testing::PrintToString(c.words);
        EXPECT_EQ(command->window, c.window) << testing::PrintToString(c.words);
    }
}

// A preview needs a window other than 0, while full screen takes none.
TEST(SaverCommand, RefusesWhatItCannotRead) {
    const std::vector<std::vector<std::string>> refused = {
        {"/p"},         {"/p", "window"}, {"/p:"},    {"/p", "0"}, {"/s", "12"},
        {"/s:12"},      {"/x"},           {"s"},      {"/"},       {"/c", "1", "2"},
        {"/p:12", "3"}, {"/sx"},          {"--root"},
    };
    for (const auto& words : refused)
        EXPECT_FALSE(saverCommand(words)) << testing::PrintToString(words);
}

}  // namespace
