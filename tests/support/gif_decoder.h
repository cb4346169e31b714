#pragma once
// Reading a recording back as a viewer shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr int gifWidth = 640;
inline constexpr int gifHeight = 480;
inline constexpr std::size_t gifPixelCount = std::size_t{gifWidth} * gifHeight;

// Composed colours as a viewer sees them, 0xRRGGBB per pixel.
using Canvas = std::vector<std::uint32_t>;

// The first differing pixel, for a readable failure.
::testing::AssertionResult sameCanvas(const Canvas& actual, const Canvas& expected);

struct PictureArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct PictureInfo {
    PictureArea area;
    bool localTable = false;
    int delay = 0;
};

struct DecodedGif {
    std::vector<PictureInfo> pictures;
    Canvas last;
    bool loopsForever = false;
    std::string comment;
    int totalDelay = 0;
};

// Called with each picture as composed, in order.
using PictureCheck = std::function<void(const PictureInfo&, const Canvas&)>;

// Decodes with giflib (a failure is a test failure) and composes each picture over the
// ones before, honouring disposal, transparency and local colour tables.
DecodedGif decodeGif(const std::string& bytes, const PictureCheck& eachPicture = {});

// The file decoded as above; a missing file is a test failure.
DecodedGif readGif(const std::string& path, const PictureCheck& eachPicture = {});
