/*
 * Tries its cases in a fixed order, the first match winning: Ctrl with a letter, Alt with a
 * letter, the two name tables, then typed text. The tables are searched without regard to Ctrl or
 * Alt, so Ctrl+F1 gives the same codes as F1.
 */
#include "parts/keys/web_keys.h"

#include "parts/keys/pc_keys.h"

namespace {

struct NamedKey {
    std::string_view name;
    std::string_view codes;
};
constexpr NamedKey characterKeys[] = {
    {"Enter", "\r"}, {"Backspace", "\b"}, {"Tab", "\t"}, {"Escape", "\x1b"}, {"Esc", "\x1b"},
};

struct ExtendedKey {
    std::string_view name;
    int scanCode;
};
constexpr ExtendedKey extendedKeys[] = {
    {"F1", 59},         {"F2", 60},     {"F3", 61},      {"F4", 62},        {"F5", 63},
    {"F6", 64},         {"F7", 65},     {"F8", 66},      {"F9", 67},        {"F10", 68},
    {"F11", 133},       {"F12", 134},   {"ArrowUp", 72}, {"ArrowDown", 80}, {"ArrowLeft", 75},
    {"ArrowRight", 77}, {"Home", 71},   {"End", 79},     {"PageUp", 73},    {"PageDown", 81},
    {"Insert", 82},     {"Delete", 83},
};

bool isLetter(std::string_view key) {
    return key.size() == 1 &&
           ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

}  // namespace

std::string pageKey(std::string_view key, bool ctrl, bool alt) {
    // Setting bit 0x20 folds the case, so "C" and "c" both give 99 - 97 + 1 = 3. Ctrl is tested
    // before Alt, so a letter with both held gives its control code.
    if (isLetter(key) && ctrl)
        return std::string(1, static_cast<char>((key[0] | 0x20) - 'a' + 1));
    if (isLetter(key) && alt)
        return extendedKey(letterScanCode(key[0]));
    for (const NamedKey& k : characterKeys) {
        if (k.name == key)
            return std::string(k.codes);
    }
    for (const ExtendedKey& k : extendedKeys) {
        if (k.name == key)
            return extendedKey(k.scanCode);
    }
    // The browser names keys without a character in ASCII words ("Shift", "Dead").
    const bool oneCharacter =
        key.size() == 1 || (!key.empty() && static_cast<unsigned char>(key[0]) >= 0x80);
    // Past the tables, Ctrl or Alt with a digit or sign gives nothing.
    if (!oneCharacter || ctrl || alt)
        return {};
    return typedCodes(key);
}
