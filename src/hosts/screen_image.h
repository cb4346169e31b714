#pragma once

#include <cstdint>
#include <vector>

#include "hosts/font.h"
#include "platform/display.h"
#include "platform/text.h"

// The screen as the window shows it: 640 x 480 pixels row by row, 0xAARRGGBB.
using ScreenImage = std::vector<std::uint32_t>;

// The graphics screen through the palette as it is now.
void paintGraphics(ScreenImage& image);

// The text screen's cells in their colours, 640 x 400 centred in the same area.
inline constexpr int textTop = (screenHeight - textRows * glyphHeight) / 2;
void paintText(ScreenImage& image);
