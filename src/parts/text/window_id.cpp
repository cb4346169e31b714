/*
 * Parses a whole string as a nonzero 32-bit number; signs, spaces, trailing characters and
 * overflow give nullopt.
 */
#include "parts/text/window_id.h"

#include <charconv>

std::optional<std::uint32_t> windowIdValue(std::string_view text) {
    std::uint32_t value = 0;
    // A bare "0x" stays decimal, stops at the x and is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex)
        text.remove_prefix(2);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, hex ? 16 : 10);
    if (error != std::errc{} || stop != end || text.empty() || value == 0)
        return std::nullopt;
    return value;
}
