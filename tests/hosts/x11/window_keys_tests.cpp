// Before X's headers, whose None is a macro.
#include <gtest/gtest.h>
// clang-format off
#include <X11/X.h>
#include <X11/keysym.h>
// clang-format on

#include "hosts/x11/window_keys.h"
#include "support/pc_keys.h"

namespace {

TEST(X11WindowKeys, KeyPressesGiveThePcKeyStrings) {
    const struct {
        KeySym key;
        unsigned state;
        std::string keyString;
    } cases[] = {
        {XK_Return, 0, "\r"},
        {XK_KP_Enter, Mod2Mask, "\r"},  // with Num Lock
        {XK_BackSpace, 0, "\b"},
        {XK_Tab, 0, "\t"},
        {XK_ISO_Left_Tab, ShiftMask, "\t"},
        {XK_Escape, 0, "\x1b"},
        {XK_c, ControlMask, "\x03"},
        {XK_C, ControlMask | ShiftMask, "\x03"},
        {XK_x, Mod1Mask, extended(45)},
        {XK_X, Mod1Mask | ShiftMask, extended(45)},
        {XK_F1, 0, extended(59)},
        {XK_F10, 0, extended(68)},
        {XK_F11, 0, extended(133)},
        {XK_F12, 0, extended(134)},
        {XK_Up, 0, extended(72)},
        {XK_Down, 0, extended(80)},
        {XK_Left, 0, extended(75)},
        {XK_Right, ShiftMask, extended(77)},
        {XK_Home, 0, extended(71)},
        {XK_End, 0, extended(79)},
        {XK_Prior, 0, extended(73)},
        {XK_Next, 0, extended(81)},
        {XK_Insert, 0, extended(82)},
        {XK_Delete, 0, extended(83)},
        {XK_KP_Up, 0, extended(72)},  // the keypad without Num Lock
        {XK_KP_Delete, 0, extended(83)},
        // Characters come as text; modifiers alone give nothing.
        {XK_a, 0, ""},
        {XK_A, ShiftMask, ""},
        {XK_space, 0, ""},
        {XK_1, Mod1Mask, ""},
        {XK_q, Mod5Mask, ""},  // AltGr, a level shift that types characters
        {XK_KP_1, Mod2Mask, ""},
        {XK_Shift_L, ShiftMask, ""},
        {XK_Control_R, ControlMask, ""},
        {XK_Alt_L, Mod1Mask, ""},
        {XK_Caps_Lock, LockMask, ""},
        {XK_dead_acute, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pressedKey(c.key, c.state), c.keyString)
            << "key symbol 0x" << std::hex << c.key << " with state 0x" << c.state;
    }
}

TEST(X11WindowKeys, EveryControlAndAltLetter) {
    for (const LetterKey& letter : letterKeys()) {
        const KeySym key = XK_a + static_cast<KeySym>(letter.letter - 'a');
        EXPECT_EQ(pressedKey(key, ControlMask),
                  std::string(1, static_cast<char>(letter.letter - 'a' + 1)))
            << letter.letter;
        EXPECT_EQ(pressedKey(key, Mod1Mask), extended(letter.scanCode)) << letter.letter;
    }
}

TEST(X11WindowKeys, TypedTextBecomesCodePage437AndDropsWhatItLacks) {
    const struct {
        KeySym key;
        std::string latin1;  // as XLookupString gives it
        std::string codes;
    } cases[] = {
        {XK_a, "a", "a"},
        {XK_Q, "Q", "Q"},
        {XK_space, " ", " "},
        {XK_KP_1, "1", "1"},
        {XK_eacute, "\xE9", "\x82"},
        {XK_udiaeresis, "\xFC", "\x81"},
        {XK_onehalf, "\xBD", "\xAB"},
        {XK_ssharp, "\xDF", "\xE1"},
        {XK_bracketleft, "\x1B", ""},  // Ctrl+[ types a control character
        {XK_Delete, "\x7F", ""},
        {0x10003C0, "", "\xE3"},  // a key of Unicode's pi
        {0x10020AC, "", ""},      // the euro sign, which the code page lacks
        {XK_EuroSign, "", ""},
        {XK_Shift_L, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedText(c.key, c.latin1), c.codes) << "key symbol 0x" << std::hex << c.key;
}

TEST(X11WindowKeys, ComposedTextKeepsItsCharactersAndDropsControls) {
    EXPECT_EQ(typedUtf8("\xC3\xA9"), "\x82");  // é
    EXPECT_EQ(typedUtf8("\xC3\xA9\x1B"
                        "a"),
              "\x82"
              "a");                            // a control byte between
    EXPECT_EQ(typedUtf8("\xC2\x85"), "");      // C1's next line: not in the code page
    EXPECT_EQ(typedUtf8("\xE2\x82\xAC"), "");  // the euro sign
}

TEST(X11WindowKeys, OnlyComposingKeysAndOlderCharacterSetsNeedTheInputMethod) {
    for (const KeySym key : {XK_dead_acute, XK_dead_grave, XK_dead_diaeresis, XK_Multi_key}) {
        EXPECT_TRUE(composes(key)) << std::hex << key;
        EXPECT_TRUE(needsInputMethod(key, "")) << std::hex << key;
    }
    for (const KeySym key : {XK_a, XK_eacute, XK_Return, XK_ISO_Level3_Shift, XK_Alt_R}) {
        EXPECT_FALSE(composes(key)) << std::hex << key;
        EXPECT_FALSE(needsInputMethod(key, key == XK_a ? "a" : "")) << std::hex << key;
    }
    // Greek and Cyrillic letters type nothing through XLookupString outside their locale.
    for (const KeySym key : {XK_Greek_alpha, XK_Greek_OMEGA, XK_Cyrillic_a, XK_hebrew_aleph})
        EXPECT_TRUE(needsInputMethod(key, "")) << std::hex << key;
    EXPECT_FALSE(needsInputMethod(XK_Greek_alpha, "\xE1")) << "typed already";
}

}  // namespace
