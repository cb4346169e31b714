#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "devices/display.h"

using Screen = std::array<std::uint8_t, pixelCount>;

// drawLine written plainly, as it first was: the same rounding and clipping, and the
// stepping rule computed with a division at every pixel. The fast drawLine must set
// exactly its pixels. Returns the number of pixels set, 0 when nothing is drawn.
int referenceDrawLine(Screen& screen, float x1, float y1, float x2, float y2, int attribute);

// The offsets on the screen of the pixels that line sets, in drawing order, appended.
void referenceLineOffsets(float x1, float y1, float x2, float y2,
                          std::vector<std::uint32_t>& offsets);
