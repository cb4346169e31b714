/*
 * Fits the screen into a desktop or an output by whole-number scaling; the window's opening factor
 * and the area drawn in it both rest on the same factor calculation.
 */
#include "parts/picture/window_layout.h"

#include <algorithm>

#include "devices/display.h"

int wholeFactor(int width, int height) {
    return std::max(1, std::min(width / screenWidth, height / screenHeight));
}

WindowFactor windowFactor(std::optional<int> scale, int desktopWidth, int desktopHeight) {
    const int fits = wholeFactor(desktopWidth, desktopHeight);
    if (!scale || *scale <= fits)
        return {scale.value_or(fits), ""};
    return {fits, "--scale " + std::to_string(*scale) + " does not fit the desktop (" +
                      std::to_string(desktopWidth) + " x " + std::to_string(desktopHeight) +
                      "); using " + std::to_string(fits)};
}

Rectangle screenArea(int outputWidth, int outputHeight) {
    int width = screenWidth * wholeFactor(outputWidth, outputHeight);
    int height = screenHeight * wholeFactor(outputWidth, outputHeight);
    // True only when the factor was raised to 1. A 4:3 screen in a smaller 300 x 150 output then
    // gets min(300, 200) = 200 by 150, at x 50.
    if (width > outputWidth || height > outputHeight) {
        width = std::min(outputWidth, outputHeight * screenWidth / screenHeight);
        height = width * screenHeight / screenWidth;
    }
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}
