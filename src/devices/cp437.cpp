/*
 * Converts text between UTF-8 and code page 437 through one table of 256 glyphs, indexed by code.
 * Going to UTF-8 is a plain lookup; going back decodes a character to its code point and searches
 * the table for the glyph with the same one. The glyphs are UTF-8 strings themselves, so one
 * decoder serves both them and the input text.
 */
#include "devices/cp437.h"

#include <array>
#include <cstdint>

namespace {

// Code page 437 as shown on screen: the control range and 127 as their glyphs, 0 blank.
constexpr std::array<std::string_view, 256> glyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

// Decodes one UTF-8 character at pos; false for a byte that does not start a valid one.
bool decodeUtf8(std::string_view text, std::size_t& pos, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    // The lead byte's high bits give the length, its low bits the start of the code point: for é,
    // bytes C3 A9, 3 shifted left by 6 and joined with 29 hex makes E9 hex.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return false;
    }
    // Checked before the following bytes are read, so a character cut off at the end of the text
    // is refused without reading past it.
    if (pos + length > text.size())
        return false;
    for (int i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return false;
        codePoint = codePoint << 6 | (byte(pos + i) & 0x3F);
    }
    // Refuses a character written longer than it needs, such as C0 80 for 0, and values above
    // Unicode's range or among the surrogates.
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint < 0xE000)) {
        return false;
    }
    // The position moves on success alone; a caller that gets false has to step forward itself.
    pos += length;
    return true;
}

char32_t firstCodePoint(std::string_view glyph) {
    std::size_t pos = 0;
    std::uint32_t codePoint = 0;
    decodeUtf8(glyph, pos, codePoint);
    return codePoint;
}

// ASCII stands for itself (a tab stays a tab); other characters are looked up by glyph.
char toCp437(std::uint32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<char>(codePoint);
    // Code 0 is left out because its glyph is a blank, and 20 to 7E hex because ASCII has returned
    // already; 7F stays in, as its glyph is not ASCII.
    for (int code = 1; code < 256; ++code) {
        if (code >= 0x20 && code < 0x7F)
            continue;
        if (firstCodePoint(glyphs[code]) == codePoint)
            return static_cast<char>(code);
    }
    return '?';
}

}  // namespace

std::string_view cp437Glyph(unsigned char code) {
    return glyphs[code];
}

char32_t cp437CodePoint(unsigned char code) {
    return firstCodePoint(glyphs[code]);
}

std::string utf8ToCp437(std::string_view text) {
    std::string codes;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t codePoint = 0;
        if (decodeUtf8(text, pos, codePoint)) {
            codes += toCp437(codePoint);
        } else {
            // One byte is given up at a time, so a three-byte character missing its last byte
            // yields two '?'.
            codes += '?';
            ++pos;
        }
    }
    return codes;
}

std::string cp437ToUtf8(std::string_view codes) {
    std::string text;
    // Where char is signed, codes above 127 are negative, and without the cast they would index
    // outside the table.
    for (char c : codes)
        text += glyphs[static_cast<unsigned char>(c)];
    return text;
}
