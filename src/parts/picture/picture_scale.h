#pragma once

#include <cstdint>
#include <vector>

#include "parts/picture/screen_image.h"

// The screen's picture at width x height, row by row, 0xAARRGGBB: a whole multiple of the
// screen repeats each pixel; smaller than the screen, each pixel is the average of the
// screen pixels that fall in it, so thin lines fade instead of vanishing.
void scalePicture(const ScreenImage& screen, int width, int height,
                  std::vector<std::uint32_t>& picture);
