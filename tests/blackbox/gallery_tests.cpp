// The README's gallery is what the program renders: each committed picture and the
// animation are made again from their arguments and compared, and the README shows each
// command.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "blackbox/binary_support.h"

namespace {

// The manifest, the README and the committed pictures are read under this folder; the new
// renderings go to path() instead, so a run leaves the committed ones as they are.
const std::string source = QUELIX_SOURCE_DIR;

// A file that cannot be opened gives an empty string, not an error. For the manifest, the counts
// at the end of the test turn that into a failure.
std::string fileText(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Compares entry by entry, so the same colors in another order count as different. The sizes are
// compared first because the loop indexes b by a's size.
bool samePalette(const Picture& a, const Picture& b) {
    if (a.palette.size() != b.palette.size())
        return false;
    for (std::size_t i = 0; i < a.palette.size(); ++i) {
        if (a.palette[i].red != b.palette[i].red || a.palette[i].green != b.palette[i].green ||
            a.palette[i].blue != b.palette[i].blue)
            return false;
    }
    return true;
}

TEST_F(Binary, EveryGalleryPictureIsWhatItsCommandRenders) {
    std::istringstream manifest(fileText(source + "/docs/gallery/pictures.txt"));
    const std::string readme = fileText(source + "/README.md");
    int pictures = 0;
    int animations = 0;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string name = line.substr(0, line.find(' '));
        // The first blank parts the name from the arguments: "a.png --seed 1" gives "a.png" and
        // "--seed 1". A line needs that blank, since substr throws when it starts past the end.
        const std::string arguments = line.substr(name.size() + 1);
        SCOPED_TRACE(name);
        const bool animation = name.ends_with(".gif");
        const std::string output = animation ? " --record " : " --snapshot ";
        ASSERT_EQ(run("--headless " + arguments + output + path(name)).status, 0);
        EXPECT_NE(readme.find("docs/gallery/" + name), std::string::npos) << "shown in the README";
        // The README has to repeat the manifest's arguments character for character, but with the
        // bare file name where the run above uses a full path.
        EXPECT_NE(readme.find("quelix --headless " + arguments + output + name), std::string::npos)
            << "with its command";
        if (animation) {
            EXPECT_EQ(fileText(path(name)), fileText(source + "/docs/gallery/" + name))
                << "the same animation, byte for byte";
            ++animations;
            continue;
        }
        // Pictures are compared decoded, by pixels and palette, so a PNG that differs only in its
        // compression or its text entries still passes.
        const Picture made = readPng(path(name));
        const Picture committed = readPng(source + "/docs/gallery/" + name);
        ASSERT_EQ(made.width, 640U);
        EXPECT_EQ(made.pixels, committed.pixels);
        EXPECT_TRUE(samePalette(made, committed));
        ++pictures;
    }
    // Without these counts an empty or shortened manifest would pass, as the loop would have less
    // to compare or nothing.
    EXPECT_EQ(pictures, 6) << "the gallery's six pictures";
    EXPECT_EQ(animations, 1) << "and its animation";
}

}  // namespace
