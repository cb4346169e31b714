/*
 * Turns a key press into a PC key string, trying Ctrl letters, left Alt letters, plain control
 * characters and function or cursor keys in turn; the first match wins, and none gives an empty
 * string.
 */
#include "hosts/sdl/window_keys.h"

#include "parts/keys/pc_keys.h"

namespace {

struct ExtendedKey {
    SDL_Keycode key;
    int scanCode;
};
constexpr ExtendedKey extendedKeys[] = {
    {SDLK_F11, 133},   {SDLK_F12, 134},     {SDLK_UP, 72},     {SDLK_DOWN, 80},
    {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},    {SDLK_HOME, 71},   {SDLK_END, 79},
    {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
};

}  // namespace

std::string pressedKey(SDL_Keycode key, std::uint16_t modifiers) {
    const bool letter = key >= SDLK_a && key <= SDLK_z;
    // Ctrl+A gives code 1 and Ctrl+Z 26; tested first, so Ctrl wins when Alt is held too.
    if (letter && (modifiers & KMOD_CTRL) != 0)
        return std::string(1, static_cast<char>(key - SDLK_a + 1));
    // Right Alt is AltGr on many layouts and types characters, so only left Alt counts.
    if (letter && (modifiers & KMOD_LALT) != 0)
        return extendedKey(letterScanCode(static_cast<char>(key)));
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "\r";
        case SDLK_BACKSPACE:
            return "\b";
        case SDLK_TAB:
            return "\t";
        case SDLK_ESCAPE:
            return "\x1b";
        default:
            break;
    }
    // F1 gives 59 and F10 gives 68; F11 is 133, out of this run, so the table holds it.
    if (key >= SDLK_F1 && key <= SDLK_F10)  // consecutive in SDL and on the PC
        return extendedKey(59 + key - SDLK_F1);
    for (const ExtendedKey& e : extendedKeys) {
        if (e.key == key)
            return extendedKey(e.scanCode);
    }
    return {};
}
