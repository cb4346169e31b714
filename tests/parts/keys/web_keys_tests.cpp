/*
 * Checks that a key as a web page names it, with its Ctrl and Alt states, becomes the string a PC
 * program would read. Characters go through code page 437, named keys become control characters or
 * extended codes, and a key without a counterpart gives an empty string.
 */
#include <gtest/gtest.h>

#include "parts/keys/web_keys.h"
#include "support/pc_keys.h"

namespace {

TEST(WebKeys, PageKeysGiveThePcKeyStrings) {
    // Ctrl with a letter gives its place in the alphabet, so c is 3 and Z is 26. Alt gives the
    // number of the key on the keyboard, 16 for q and 50 for M, in either case of letter. Ctrl
    // with a digit gives nothing.
    const struct {
        const char* key;
        bool ctrl;
        bool alt;
        std::string keyString;
    } cases[] = {
        {"a", false, false, "a"},
        {"A", false, false, "A"},
        {" ", false, false, " "},
        {"/", false, false, "/"},
        {"é", false, false, "\x82"},
        {"½", false, false, "\xAB"},
        {"€", false, false, ""},  // not in code page 437
        {"Enter", false, false, "\r"},
        {"Backspace", false, false, "\b"},
        {"Tab", false, false, "\t"},
        {"Escape", false, false, "\x1b"},
        {"c", true, false, "\x03"},
        {"Z", true, false, "\x1a"},
        {"q", false, true, extended(16)},
        {"M", false, true, extended(50)},
        {"F1", false, false, extended(59)},
        {"F10", false, false, extended(68)},
        {"F11", false, false, extended(133)},
        {"F12", false, false, extended(134)},
        {"ArrowUp", false, false, extended(72)},
        {"ArrowDown", false, false, extended(80)},
        {"ArrowLeft", false, false, extended(75)},
        {"ArrowRight", false, false, extended(77)},
        {"Home", false, false, extended(71)},
        {"End", false, false, extended(79)},
        {"PageUp", false, false, extended(73)},
        {"PageDown", false, false, extended(81)},
        {"Insert", false, false, extended(82)},
        {"Delete", false, false, extended(83)},
        {"Shift", false, false, ""},
        {"Control", true, false, ""},
        {"Dead", false, false, ""},
        {"F13", false, false, ""},
        {"1", true, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageKey(c.key, c.ctrl, c.alt), c.keyString) << "key " << c.key;
}

}  // namespace
