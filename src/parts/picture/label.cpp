/*
 * Draws each byte of the text as one glyph cell, left to right without clipping, so out needs
 * text.size() * glyphWidth pixels in each of glyphHeight rows.
 */
#include "parts/picture/label.h"

#include <cstddef>

#include "parts/picture/font.h"

void paintLabel(std::string_view text, std::uint32_t ink, std::uint32_t paper, std::uint32_t* out,
                int pitch) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the cast, codes from 0x80 up would be negative indices where char is signed.
        const Glyph& glyph = fontGlyphs[static_cast<unsigned char>(text[i])];
        for (int y = 0; y < glyphHeight; ++y) {
            std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch +
                                 static_cast<std::ptrdiff_t>(i) * glyphWidth;
            for (int x = 0; x < glyphWidth; ++x)
                row[x] = (glyph[static_cast<std::size_t>(y)] << x & 0x80) != 0 ? ink : paper;
        }
    }
}
