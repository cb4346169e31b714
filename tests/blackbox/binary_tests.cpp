// The built program, run as a user runs it: headless, standard input not a terminal.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Result {
    int status;
    std::string out;  // standard output and error
};

Result shell(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    Result result{-1, {}};
    std::array<char, 4096> chunk{};
    while (const std::size_t n = fread(chunk.data(), 1, chunk.size(), pipe))
        result.out.append(chunk.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

const std::string binary = QUELIX_BINARY;

// A run that hangs fails by its time limit rather than stopping the suite.
Result run(const std::string& arguments) {
    return shell("timeout 60 " + binary + " " + arguments + " </dev/null");
}

struct Picture {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> pixels;  // one index per pixel
    std::map<std::string, std::string> text;
};

Picture readPng(const std::string& path) {
    Picture picture;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        picture.width = png_get_image_width(png, info);
        picture.height = png_get_image_height(png, info);
        picture.bitDepth = png_get_bit_depth(png, info);
        picture.colorType = png_get_color_type(png, info);
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        picture.palette.assign(colors, colors + count);
        png_set_packing(png);
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        for (std::uint32_t y = 0; y < picture.height; ++y)
            png_read_row(png, &picture.pixels[y * picture.width], nullptr);
        png_read_end(png, info);
        png_textp chunks = nullptr;
        const int chunkCount = png_get_text(png, info, &chunks, nullptr);
        for (int i = 0; i < chunkCount; ++i)
            picture.text[chunks[i].key] = chunks[i].text;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return picture;
}

class Binary : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quelix-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(Binary, WritesTheSnapshotAsAnIndexedPngWithTheStandardPalette) {
    const Result r = run("--headless --seed 1 --frames 2000 --snapshot " + path("out.png"));
    ASSERT_EQ(r.status, 0) << r.out;
    const Picture p = readPng(path("out.png"));
    ASSERT_EQ(p.width, 640U);
    ASSERT_EQ(p.height, 480U);
    EXPECT_EQ(p.colorType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(p.bitDepth == 4 || p.bitDepth == 8);
    const int standard[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                 {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                 {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                 {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    ASSERT_EQ(p.palette.size(), 16U);
    for (int a = 0; a < 16; ++a) {
        EXPECT_EQ(p.palette[a].red, standard[a][0]) << a;
        EXPECT_EQ(p.palette[a].green, standard[a][1]) << a;
        EXPECT_EQ(p.palette[a].blue, standard[a][2]) << a;
    }
    std::size_t lit = 0;
    for (std::uint8_t v : p.pixels) {
        ASSERT_TRUE(v == 0 || v == 7);
        lit += v == 7;
    }
    EXPECT_GT(lit, 10000U) << "remnants build up";
    EXPECT_EQ(p.text.at("Seed"), "1");
    EXPECT_EQ(p.text.at("Frames"), "2000");
    EXPECT_EQ(p.text.at("Command tail"), "");
}

TEST_F(Binary, TheSameSeedGivesTheSamePictureAndAnotherADifferentOne) {
    ASSERT_EQ(run("--headless --seed 9 --frames 500 --snapshot " + path("a.png")).status, 0);
    ASSERT_EQ(run("--headless --seed=9 --frames=500 --snapshot=" + path("b.png")).status, 0);
    ASSERT_EQ(run("--headless --seed 10 --frames 500 --snapshot " + path("c.png")).status, 0);
    EXPECT_EQ(readPng(path("a.png")).pixels, readPng(path("b.png")).pixels);
    EXPECT_NE(readPng(path("a.png")).pixels, readPng(path("c.png")).pixels);
}

// With /V the colours shift at bounces: the picture carries the palette on screen, of the
// standard colours but not in their standard places.
TEST_F(Binary, TheSnapshotHoldsThePaletteOnScreen) {
    const Result r = run("--headless --seed 2 --frames 3000 --snapshot " + path("v.png") + " /V");
    ASSERT_EQ(r.status, 0) << r.out;
    const Picture p = readPng(path("v.png"));
    ASSERT_EQ(p.palette.size(), 16U);
    EXPECT_EQ(p.palette[0].red + p.palette[0].green + p.palette[0].blue, 0) << "black stays";
    const png_color grey = p.palette[7];
    EXPECT_FALSE(grey.red == 170 && grey.green == 170 && grey.blue == 170)
        << "the line's colour has shifted";
    for (const png_color& c : p.palette) {
        for (int component : {c.red, c.green, c.blue})
            EXPECT_TRUE(component == 0 || component == 85 || component == 170 || component == 255);
    }
}

// Seed, frames and command tail are the whole recipe, also for a run that was not seeded.
TEST_F(Binary, AnUnseededSnapshotIsMadeAgainFromWhatItRecords) {
    ASSERT_EQ(run("--headless --frames 700 --snapshot " + path("first.png") + " /l5 /M /v").status,
              0);
    const Picture first = readPng(path("first.png"));
    const std::string tail = first.text.at("Command tail");
    EXPECT_EQ(tail, "/L5 /M /V");
    ASSERT_EQ(
        run("--headless --seed " + first.text.at("Seed") + " --frames " + first.text.at("Frames") +
            " --snapshot " + path("again.png") + " -- '" + tail + "'")
            .status,
        0);
    const Picture again = readPng(path("again.png"));
    EXPECT_EQ(again.pixels, first.pixels);
    ASSERT_EQ(again.palette.size(), first.palette.size());
    for (std::size_t a = 0; a < first.palette.size(); ++a) {
        EXPECT_EQ(again.palette[a].red, first.palette[a].red) << a;
        EXPECT_EQ(again.palette[a].green, first.palette[a].green) << a;
        EXPECT_EQ(again.palette[a].blue, first.palette[a].blue) << a;
    }
}

TEST_F(Binary, BadPortOptionsExitTwoWithOneLineAndDrawNothing) {
    for (const std::string bad : {"--seed x", "--frames -1", "--bogus", "--snapshot"}) {
        const Result r = run("--snapshot=" + path("bad.png") + " " + bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.rfind("quelix: ", 0), 0U) << r.out;
        EXPECT_FALSE(std::filesystem::exists(path("bad.png")));
    }
}

TEST_F(Binary, PortOptionsAfterASwitchStillCount) {
    const Result r = run("/L5 --headless --frames 10 --snapshot " + path("late.png") + " /M");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readPng(path("late.png")).text.at("Command tail"), "/L5 /M");
    EXPECT_EQ(run("/L5 --bogus").status, 2) << "an unknown option after a switch is named too";
}

TEST_F(Binary, HelpAndVersion) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--snapshot FILE"), std::string::npos);
    EXPECT_NE(help.out.find("quelix '/?'"), std::string::npos);
    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quelix 1.1\n");
}

TEST_F(Binary, ASnapshotThatCannotBeWrittenFailsCleanly) {
    const Result missing =
        run("--headless --seed 1 --frames 10 --snapshot " + path("missing/out.png"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("quelix: cannot write the snapshot"), std::string::npos)
        << missing.out;

    // A file size limit makes the write fail as a full disk would.
    const Result full =
        shell("sh -c 'ulimit -f 1; trap \"\" XFSZ; exec " + binary +
              " --headless --seed 1 --frames 10 --snapshot " + path("out.png") + "' </dev/null");
    EXPECT_EQ(full.status, 1) << full.out;
    EXPECT_NE(full.out.find("quelix: cannot write the snapshot"), std::string::npos) << full.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "no partial file is left";
}

std::string repeated(int count, const std::string& glyph) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += glyph;
    return text;
}

// The information screen as plain console lines.
std::string infoScreen() {
    const std::string margin(14, ' ');
    const std::string side = "║";
    return margin + "╔" + repeated(48, "═") + "╗\n" + margin + side + std::string(19, ' ') +
           "Quelix 1.1" + std::string(19, ' ') + side + "\n" + margin + side +
           std::string(48, ' ') + side + "\n" + margin + side + std::string(6, ' ') +
           "Remnants of lines that would not go." + std::string(6, ' ') + side + "\n" + margin +
           "╚" + repeated(48, "═") + "╝\n" + "\n" + repeated(80, "─") +
           "\n"
           "Syntax: QUELIX [SWITCHES]  Switches are not case sensitive.  Valid switches are:\n"
           "\n"
           "/Dxx   (D)elay factor for faster machines.  Valid range: 0-9999999.  Default 0.\n"
           "/Lxx   (L)ines for generating screen patterns.  Valid range: 3-32.  Default 4.\n"
           "/Cxx   (C)olor xx for single color (try it).  Valid range: 1-15.  Default 7.\n"
           "/M     (M)ulticolor.  Each line is a different color.  /M will override /C.\n"
           "/V     (V)ary colors.  Color shifts every bounce.  Really wild with /M and /N.\n"
           "/Nxx   (N)oise frequency xx enabled.  Valid range: 100-7000.  /N alone = Random.\n"
           "/?        Displays this screen, then exits.  Main program will not execute.\n"
           "\n"
           "SPACEBAR    while running freezes the screen.  Press again to continue running.\n";
}

// No window opens for the help path, so it needs no --headless.
TEST_F(Binary, HelpSwitchesPrintTheInformationScreenWithoutGraphics) {
    for (const std::string help : {"/?", "/h", "/HELP", "/L5 /?"}) {
        const Result r = run("--snapshot " + path("never.png") + " '" + help + "'");
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out, infoScreen()) << help;
        EXPECT_FALSE(std::filesystem::exists(path("never.png")))
            << help << ": no graphics, no snapshot";
    }
}

TEST_F(Binary, AnAnimationEndedByItsFrameCountShowsTheInformationScreen) {
    const Result r = run("--headless --seed 3 --frames 50 /L5 /M /V /N /D2");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, infoScreen());
}

TEST_F(Binary, ABadSwitchValuePrintsTheErrorReportAndExitsTwo) {
    const struct {
        std::string arguments;
        std::string token;
    } cases[] = {
        {"/L40000", "/L40000"},         {"/c99999", "/C99999"},     {"'/L40000 /M'", "/L40000 "},
        {"/L40000 /M", "/L40000 "},  // separate arguments are joined by a blank
        {"/C40000 /L40000", "/L40000"}, {"/L40000 /?", "/L40000 "},
    };
    for (const auto& c : cases) {
        const Result r = run("--snapshot " + path("never.png") + " " + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.out, "\n\n         QUELIX Error: 6    Cause: " + c.token +
                             "\n\nType QUELIX /? for help on valid command line switches.\n")
            << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(path("never.png")));
    }
}

}  // namespace
