#pragma once

#include <cstddef>

// The graphics screen's size in pixels.
inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 480;
inline constexpr std::size_t pixelCount = std::size_t{screenWidth} * screenHeight;
