/*
 * Shrinks the screen by averaging whole screen pixels, each counted in exactly one picture pixel.
 * resize works out where the picture's columns and rows begin, and must run before covering and
 * paint, which rely on its results. Both take or give picture pixels counted from the picture's
 * own top left corner.
 */
#include "parts/picture/picture_scale.h"

#include <cassert>

namespace {

int ceilDivide(int n, int d) {
    return (n + d - 1) / d;
}

}  // namespace

void AreaAverage::resize(int width, int height) {
    assert(width > 0 && width < screenWidth && height > 0 && height < screenHeight);
    width_ = width;
    height_ = height;
    // Rounding up finds the first screen column that falls in x: at width 400, column 1 starts at
    // 2, since 1 * 400 / 640 is still 0. The extra entry at width is screenWidth, which ends the
    // last column.
    for (int x = 0; x <= width; ++x)
        columns_[static_cast<std::size_t>(x)] = ceilDivide(x * screenWidth, width);
    for (int y = 0; y <= height; ++y)
        rows_[static_cast<std::size_t>(y)] = ceilDivide(y * screenHeight, height);
}

Rectangle AreaAverage::covering(const Rectangle& screen) const {
    const int left = screen.x * width_ / screenWidth;
    // Maps the last pixel inside, as the edge past it may belong to the next picture pixel.
    const int right = (screen.x + screen.width - 1) * width_ / screenWidth;
    const int top = screen.y * height_ / screenHeight;
    const int bottom = (screen.y + screen.height - 1) * height_ / screenHeight;
    return {left, top, right - left + 1, bottom - top + 1};
}

void AreaAverage::paint(const std::uint8_t* attributes,
                        const std::array<Rgb8, attributeCount>& colors, const PixelFormat& format,
                        const Rectangle& rect, std::uint32_t* out, std::ptrdiff_t pitch) const {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const int top = rows_[static_cast<std::size_t>(y)];
        const int bottom = rows_[static_cast<std::size_t>(y) + 1];
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const int left = columns_[static_cast<std::size_t>(x)];
            const int right = columns_[static_cast<std::size_t>(x) + 1];
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            for (int sy = top; sy < bottom; ++sy) {
                const std::uint8_t* row = attributes + static_cast<std::size_t>(sy) * screenWidth;
                for (int sx = left; sx < right; ++sx) {
                    const Rgb8 c = colors[row[sx]];
                    red += c.red;
                    green += c.green;
                    blue += c.blue;
                }
            }
            // At least 1, because a picture smaller than the screen both ways leaves no column or
            // row empty.
            const auto count = static_cast<std::uint32_t>((bottom - top) * (right - left));
            const auto mean = [count](std::uint32_t sum) {
                // Half the count rounds to the nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2.
                return static_cast<std::uint8_t>((sum + count / 2) / count);
            };
            out[(y - rect.y) * pitch + (x - rect.x)] =
                format.pixel(Rgb8{mean(red), mean(green), mean(blue)});
        }
    }
}
