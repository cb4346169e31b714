#pragma once

#include <string>
#include <string_view>

// The glyph of a code page 437 code as UTF-8, the control range included.
std::string_view cp437Glyph(unsigned char code);

// The Unicode code point of that glyph.
char32_t cp437CodePoint(unsigned char code);

// UTF-8 text as code page 437 codes: a character the code page lacks, or a byte that is
// not UTF-8, becomes '?'.
std::string utf8ToCp437(std::string_view text);

// Code page 437 codes as UTF-8 glyphs.
std::string cp437ToUtf8(std::string_view codes);
