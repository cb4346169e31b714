#pragma once

#include <array>
#include <cstdint>

// The text screen's font, one 8 x 16 glyph for every code page 437 code: a byte per pixel
// row from the top, the leftmost pixel in the high bit. Generated at build time from
// Terminus Font (tools/font).
inline constexpr int glyphWidth = 8;
inline constexpr int glyphHeight = 16;
using Glyph = std::array<std::uint8_t, glyphHeight>;

extern const std::array<Glyph, 256> fontGlyphs;
