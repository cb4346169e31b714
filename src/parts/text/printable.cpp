#include "parts/text/printable.h"

#include <cstddef>

namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 if none starts there.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

void appendEscaped(std::string& out, unsigned char byte) {
    static const char hex[] = "0123456789ABCDEF";
    if (byte == 0x1B) {
        out += "\\e";
        return;
    }
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0x0F];
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const std::size_t length = byte >= 0x80 ? sequenceLength(text, at) : 0;
        // U+0080 to U+009F are C1 controls (CSI among them): escaped byte by byte.
        const bool c1Control =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length == 0 || c1Control) {
            appendEscaped(out, byte);
            ++at;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

bool continuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string printable(std::string_view text) {
    constexpr std::size_t longest = 240;
    constexpr std::size_t kept = 100;  // at each end of a longer text
    if (text.size() <= longest)
        return escaped(text);
    // Cut between characters, not inside one.
    std::size_t headEnd = kept;
    while (headEnd > 0 && continuationByte(text[headEnd]))
        --headEnd;
    std::size_t tailStart = text.size() - kept;
    while (tailStart < text.size() && continuationByte(text[tailStart]))
        ++tailStart;
    return escaped(text.substr(0, headEnd)) + "..." + escaped(text.substr(tailStart));
}
