#include "parts/picture/picture_scale.h"

#include <array>

#include "platform/display.h"

namespace {

std::size_t index(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
}

void repeatPixels(const ScreenImage& screen, int factor, std::vector<std::uint32_t>& picture) {
    const int width = screenWidth * factor;
    for (int y = 0; y < screenHeight * factor; ++y) {
        const std::uint32_t* row = &screen[index(0, y / factor, screenWidth)];
        std::uint32_t* out = &picture[index(0, y, width)];
        for (int x = 0; x < width; ++x)
            out[x] = row[x / factor];
    }
}

// Screen pixel x falls in picture pixel x * width / screenWidth, and rows alike.
void averagePixels(const ScreenImage& screen, int width, int height,
                   std::vector<std::uint32_t>& picture) {
    struct Sum {
        std::array<std::uint32_t, 3> channels{};
        std::uint32_t count = 0;
    };
    std::vector<Sum> sums(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < screenHeight; ++y) {
        const int py = y * height / screenHeight;
        for (int x = 0; x < screenWidth; ++x) {
            const std::uint32_t pixel = screen[index(x, y, screenWidth)];
            Sum& sum = sums[index(x * width / screenWidth, py, width)];
            sum.channels[0] += pixel >> 16 & 0xFF;
            sum.channels[1] += pixel >> 8 & 0xFF;
            sum.channels[2] += pixel & 0xFF;
            ++sum.count;
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const Sum& sum = sums[i];
        std::uint32_t pixel = 0xFF000000U;
        for (int c = 0; c < 3; ++c)
            pixel |= (sum.channels[c] + sum.count / 2) / sum.count << (16 - 8 * c);
        picture[i] = pixel;
    }
}

}  // namespace

void scalePicture(const ScreenImage& screen, int width, int height,
                  std::vector<std::uint32_t>& picture) {
    picture.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (width >= screenWidth) {
        repeatPixels(screen, width / screenWidth, picture);
    } else {
        averagePixels(screen, width, height, picture);
    }
}
