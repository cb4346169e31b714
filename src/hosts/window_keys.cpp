/*
 * Turns SDL key presses and UTF-8 text into the strings a PC keyboard would give. A press is tried
 * as a letter with a modifier, then as a control key, then as a function or cursor key; what is
 * left returns empty.
 */
#include "hosts/window_keys.h"

#include "platform/cp437.h"

namespace {

// The braces build a string of two bytes. A literal beginning with a zero byte would come out
// empty.
std::string extended(int scanCode) {
    return {'\0', static_cast<char>(scanCode)};
}

// The PC scan codes of the letters a to z.
constexpr unsigned char letterScanCodes[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct ExtendedKey {
    SDL_Keycode key;
    int scanCode;
};
constexpr ExtendedKey extendedKeys[] = {
    {SDLK_F11, 133},   {SDLK_F12, 134},     {SDLK_UP, 72},     {SDLK_DOWN, 80},
    {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},    {SDLK_HOME, 71},   {SDLK_END, 79},
    {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
};

// 0xC3 gives 2 and 0xE2 gives 3. A stray continuation byte, 0x80 to 0xBF, counts as 1.
std::size_t utf8Length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::string pressedKey(SDL_Keycode key, std::uint16_t modifiers) {
    const bool letter = key >= SDLK_a && key <= SDLK_z;
    // Ctrl is tested before Alt, so a letter with both held gives its control code: C is 2 + 1 =
    // 3.
    if (letter && (modifiers & KMOD_CTRL) != 0)
        return std::string(1, static_cast<char>(key - SDLK_a + 1));
    // Right Alt is AltGr on many layouts and types characters, so only left Alt counts.
    if (letter && (modifiers & KMOD_LALT) != 0)
        return extended(letterScanCodes[key - SDLK_a]);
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
    if (key >= SDLK_F1 && key <= SDLK_F10)  // consecutive in SDL and on the PC
        return extended(59 + key - SDLK_F1);
    for (const ExtendedKey& e : extendedKeys) {
        if (e.key == key)
            return extended(e.scanCode);
    }
    return {};
}

std::string typedCodes(std::string_view utf8) {
    std::string codes;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::string_view character =
            utf8.substr(pos, utf8Length(static_cast<unsigned char>(utf8[pos])));
        const std::string code = utf8ToCp437(character);
        // A "?" counts only if it was typed as one; otherwise it marks a character without a code.
        if (code.size() == 1 && (code != "?" || character == "?"))
            codes += code;
        // substr stops at the end of the text, so a cut-off sequence still moves pos forward and
        // the loop ends.
        pos += character.size();
    }
    return codes;
}
