#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "control/startup.h"
#include "devices/display.h"
#include "os/files/snapshot.h"
#include "os/files/zlib_png.h"
#include "support/test_host.h"

namespace {

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Windows build writes its snapshots with zlib alone: the file must be libpng's.
TEST(ZlibPng, IsTheLibpngSnapshotByteForByte) {
    resetDevices(7);
    startFigure();
    // Enough lines in every colour that the rows fill several IDAT chunks.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-20, 660), y(-20, 500);
    for (int line = 0; line < 4000; ++line)
        drawLine(x(random), y(random), x(random), y(random), line % attributeCount);
    const TextChunks text = {{"Seed", "7"}, {"Frames", "40"}, {"Command", "/L9 /M"}};
    const auto path = std::filesystem::temp_directory_path() /
                      ("quelix-zlib-png-" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(writeSnapshot(path.string(), text), "");
    const std::vector<std::uint8_t> libpng = fileBytes(path);
    std::filesystem::remove(path);
    ASSERT_GT(libpng.size(), 8192U * 2) << "the rows span several IDAT chunks";
    EXPECT_EQ(snapshotPng(text), libpng);
}

}  // namespace
