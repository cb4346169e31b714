/*
 * Maps Win32 key events to PC key strings. Presses go through range checks and then a table, typed
 * characters through UTF-8 to the shared code page conversion. An empty result means that the
 * event gives no key.
 */
#include "hosts/win32/window_keys.h"

#include <windows.h>

#include "os/win32/wide_text.h"
#include "parts/keys/pc_keys.h"

namespace {

struct ExtendedKey {
    unsigned virtualKey;
    int scanCode;
};
constexpr ExtendedKey extendedKeys[] = {
    {VK_F11, 133}, {VK_F12, 134}, {VK_UP, 72},    {VK_DOWN, 80}, {VK_LEFT, 75},   {VK_RIGHT, 77},
    {VK_HOME, 71}, {VK_END, 79},  {VK_PRIOR, 73}, {VK_NEXT, 81}, {VK_INSERT, 82}, {VK_DELETE, 83},
};

}  // namespace

std::string pressedKey(unsigned virtualKey, bool leftAlt) {
    // Right Alt is AltGr on many layouts and types characters, so only left Alt counts.
    if (leftAlt && virtualKey >= 'A' && virtualKey <= 'Z')
        return extendedKey(letterScanCode(static_cast<char>(virtualKey)));
    // The PC numbers F1 to F10 from 59 to 68, so VK_F3 gives 59 + 2 = 61. F11 and F12 do not
    // continue that run and come from the table.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10)  // consecutive here and on the PC
        return extendedKey(59 + static_cast<int>(virtualKey - VK_F1));
    for (const ExtendedKey& e : extendedKeys) {
        if (e.virtualKey == virtualKey)
            return extendedKey(e.scanCode);
    }
    return {};
}

std::string typedKey(std::wstring_view character) {
    if (character.empty() || character[0] == 0 || character[0] == 0x7F)  // 0x7F: Ctrl+Backspace
        return {};
    // Control characters keep their value as one byte: Ctrl+C arrives as 3 and leaves as 3.
    if (character[0] < 0x20)
        return std::string(1, static_cast<char>(character[0]));
    return typedCodes(utf8Text(character));
}
