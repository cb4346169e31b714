#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/display.h"
#include "devices/rectangle.h"
#include "parts/picture/screen_image.h"

// The screen in a picture smaller than itself: each picture pixel is the average of the
// screen pixels that fall in it (screen pixel x in picture pixel x * width / screenWidth,
// rows alike), so thin lines fade instead of vanishing.
class AreaAverage {
  public:
    // A picture of 1 to 639 x 1 to 479 pixels.
    void resize(int width, int height);

    // The picture's pixels that screen pixels of this rectangle fall in.
    Rectangle covering(const Rectangle& screen) const;

    // Paints the picture's pixels of rect from the screen's attributes in these colours,
    // into out, whose rows are pitch pixels apart.
    void paint(const std::uint8_t* attributes, const std::array<Rgb8, attributeCount>& colors,
               const PixelFormat& format, const Rectangle& rect, std::uint32_t* out,
               std::ptrdiff_t pitch) const;

  private:
    int width_ = 0;
    int height_ = 0;
    // The first screen column of each picture column, and one past the last; rows alike.
    std::array<int, screenWidth + 1> columns_{};
    std::array<int, screenHeight + 1> rows_{};
};
