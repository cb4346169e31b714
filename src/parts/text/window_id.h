#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// An X window's id, in decimal or 0x hexadecimal, as a saver passes it; never 0.
std::optional<std::uint32_t> windowIdValue(std::string_view text);
