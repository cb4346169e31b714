#pragma once

#include <cstdint>
#include <span>
#include <string>

// The bytes in base64 (RFC 4648, with padding), as terminals' image escapes carry them.
void appendBase64(std::string& out, std::span<const std::uint8_t> bytes);
