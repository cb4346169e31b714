#include "hosts/x11/window_keys.h"

#include <X11/keysym.h>

#include "parts/keys/pc_keys.h"

namespace {

struct ExtendedKey {
    KeySym key;
    int scanCode;
};
constexpr ExtendedKey extendedKeys[] = {
    {XK_F11, 133},      {XK_F12, 134},      {XK_Up, 72},     {XK_Down, 80},     {XK_Left, 75},
    {XK_Right, 77},     {XK_Home, 71},      {XK_End, 79},    {XK_Prior, 73},    {XK_Next, 81},
    {XK_Insert, 82},    {XK_Delete, 83},    {XK_KP_Up, 72},  {XK_KP_Down, 80},  {XK_KP_Left, 75},
    {XK_KP_Right, 77},  {XK_KP_Home, 71},   {XK_KP_End, 79}, {XK_KP_Prior, 73}, {XK_KP_Next, 81},
    {XK_KP_Insert, 82}, {XK_KP_Delete, 83},
};

// Key symbols of this base name the characters of Unicode from here on.
constexpr KeySym unicodeKeys = 0x01000000;

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Control characters, C0 and C1, and DEL.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

std::string pressedKey(KeySym key, unsigned state) {
    const bool letter = (key >= XK_a && key <= XK_z) || (key >= XK_A && key <= XK_Z);
    const char lower = static_cast<char>(key >= XK_a ? key : key - XK_A + XK_a);
    if (letter && (state & ControlMask) != 0)
        return std::string(1, static_cast<char>(lower - 'a' + 1));
    // Alt; AltGr, which types characters on many layouts, is a level shift of its own.
    if (letter && (state & Mod1Mask) != 0)
        return extendedKey(letterScanCode(lower));
    switch (key) {
        case XK_Return:
        case XK_KP_Enter:
            return "\r";
        case XK_BackSpace:
            return "\b";
        case XK_Tab:
        case XK_ISO_Left_Tab:  // Shift+Tab
            return "\t";
        case XK_Escape:
            return "\x1b";
        default:
            break;
    }
    if (key >= XK_F1 && key <= XK_F10)  // consecutive in X and on the PC
        return extendedKey(static_cast<int>(59 + key - XK_F1));
    for (const ExtendedKey& e : extendedKeys) {
        if (e.key == key)
            return extendedKey(e.scanCode);
    }
    return {};
}

std::string typedText(KeySym key, std::string_view latin1) {
    std::string utf8;
    if (latin1.empty() && key > unicodeKeys && key <= unicodeKeys + 0x10FFFF) {
        appendUtf8(static_cast<char32_t>(key - unicodeKeys), utf8);
    } else {
        for (char byte : latin1) {
            if (!isControl(static_cast<unsigned char>(byte)))
                appendUtf8(static_cast<unsigned char>(byte), utf8);
        }
    }
    return typedUtf8(utf8);
}

// A byte below 0x80 is a character of its own in UTF-8, never part of another.
std::string typedUtf8(std::string_view utf8) {
    std::string text(utf8);
    std::erase_if(text, [](char byte) { return byte == 0x7F || (byte >= 0 && byte < 0x20); });
    return typedCodes(text);
}

bool composes(KeySym key) {
    return key == XK_Multi_key || (key >= XK_dead_grave && key <= XK_dead_greek);
}

bool needsInputMethod(KeySym key, std::string_view latin1) {
    constexpr KeySym firstBeyondLatin1 = 0x100;
    constexpr KeySym firstFunctionKey = 0xFE00;  // dead keys, then the keys that type nothing
    return composes(key) || (latin1.empty() && key >= firstBeyondLatin1 && key < firstFunctionKey);
}
