/*
 * Packs each three bytes into a 24-bit group, cuts it into four 6-bit digits, and appends them
 * after whatever the string already holds.
 */
#include "parts/terminal/base64.h"

void appendBase64(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Rounded up to whole groups: 4 bytes take 8 characters.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t group =
            static_cast<std::uint32_t>(bytes[i]) << 16U |
            (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8U : 0U) |
            (left > 2 ? bytes[i + 2] : 0U);
        out += digits[group >> 18U & 63U];
        out += digits[group >> 12U & 63U];
        // A missing byte counts as zero bits above: 0xFF alone gives "/w==".
        out += left > 1 ? digits[group >> 6U & 63U] : '=';
        out += left > 2 ? digits[group & 63U] : '=';
    }
}
