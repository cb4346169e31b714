/*
 * Checks how SDL key presses and typed text turn into the strings that a PC keyboard gives.
 * pressedKey takes a key with its modifiers and answers with a control character, an extended code
 * or nothing, while typedCodes turns UTF-8 text into code page 437 bytes. An empty answer from the
 * first leaves a character to the second.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "hosts/sdl/window_keys.h"
#include "support/pc_keys.h"

namespace {

TEST(WindowKeys, KeyPressesGiveThePcKeyStrings) {
    const struct {
        SDL_Keycode key;
        std::uint16_t modifiers;
        std::string keyString;
    } cases[] = {
        {SDLK_RETURN, KMOD_NONE, "\r"},
        {SDLK_KP_ENTER, KMOD_NUM, "\r"},
        {SDLK_BACKSPACE, KMOD_NONE, "\b"},
        {SDLK_TAB, KMOD_NONE, "\t"},
        {SDLK_ESCAPE, KMOD_NONE, "\x1b"},
        {SDLK_c, KMOD_LCTRL, "\x03"},
        {SDLK_c, KMOD_RCTRL | KMOD_LSHIFT, "\x03"},
        {SDLK_x, KMOD_LALT, extended(45)},
        {SDLK_F1, KMOD_NONE, extended(59)},
        {SDLK_F10, KMOD_NONE, extended(68)},
        {SDLK_F11, KMOD_NONE, extended(133)},
        {SDLK_F12, KMOD_NONE, extended(134)},
        {SDLK_UP, KMOD_NONE, extended(72)},
        {SDLK_DOWN, KMOD_NONE, extended(80)},
        {SDLK_LEFT, KMOD_NONE, extended(75)},
        {SDLK_RIGHT, KMOD_LSHIFT, extended(77)},
        {SDLK_HOME, KMOD_NONE, extended(71)},
        {SDLK_END, KMOD_NONE, extended(79)},
        {SDLK_PAGEUP, KMOD_NONE, extended(73)},
        {SDLK_PAGEDOWN, KMOD_NONE, extended(81)},
        {SDLK_INSERT, KMOD_NONE, extended(82)},
        {SDLK_DELETE, KMOD_NONE, extended(83)},
        // Characters come as text; modifiers alone give nothing.
        {SDLK_a, KMOD_NONE, ""},
        {SDLK_a, KMOD_LSHIFT, ""},
        {SDLK_SPACE, KMOD_NONE, ""},
        {SDLK_1, KMOD_LALT, ""},
        {SDLK_q, KMOD_RALT, ""},  // AltGr, which types characters on many layouts
        {SDLK_LSHIFT, KMOD_LSHIFT, ""},
        {SDLK_RCTRL, KMOD_RCTRL, ""},
        {SDLK_LALT, KMOD_LALT, ""},
        {SDLK_CAPSLOCK, KMOD_CAPS, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pressedKey(c.key, c.modifiers), c.keyString)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
    }
}

TEST(WindowKeys, EveryControlAndAltLetter) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        // SDL's letter keys have the consecutive ASCII codes of the small letters, so the offset
        // from a finds the key.
        const SDL_Keycode key = SDLK_a + (letter - 'a');
        // Control letters count from 1: for c this is 2 + 1 = 3, the "\x03" of the table above.
        EXPECT_EQ(pressedKey(key, KMOD_LCTRL), std::string(1, static_cast<char>(letter - 'a' + 1)))
            << letter;
    }
    // Scan codes follow the keyboard's rows, not the alphabet, so they come from a table and not
    // from arithmetic; x has 45.
    for (const LetterKey& letter : letterKeys()) {
        const SDL_Keycode key = SDLK_a + (letter.letter - 'a');
        EXPECT_EQ(pressedKey(key, KMOD_LALT), extended(letter.scanCode)) << letter.letter;
    }
}

// The last expected string is split because a hex escape takes in every hex digit after it: the a
// would become part of the number.
TEST(WindowKeys, TypedTextBecomesCodePage437AndDropsWhatItLacks) {
    const struct {
        std::string utf8;
        std::string codes;
    } cases[] = {
        {"a", "a"},
        {"Q", "Q"},
        {" ", " "},
        {"?", "?"},
        {"é", "\x82"},
        {"ü", "\x81"},
        {"½", "\xAB"},
        {"ß", "\xE1"},
        {"€", ""},
        {"日", ""},
        {"\xF0\x9F\x98\x80", ""},  // an emoji
        {"a€b", "ab"},
        {"éa?",
         "\x82"
         "a?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedCodes(c.utf8), c.codes) << c.utf8;
}

}  // namespace
