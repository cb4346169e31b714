#pragma once

#include <cstdint>
#include <string_view>

// A line of text in the text screen's font, glyphWidth x glyphHeight pixels a character,
// ink on paper, into pixels whose rows are pitch pixels apart; as a hack's frame rate shows.
void paintLabel(std::string_view text, std::uint32_t ink, std::uint32_t paper, std::uint32_t* out,
                int pitch);
