/*
 * Each picture goes to two recorders, one writing through giflib to a temporary file and one into
 * memory, and the two GIFs must match byte for byte. A case draws and samples pictures through the
 * shared fixture. The test then finishes both recordings, commits the file and reads it back for
 * the comparison. Every case gets a new fixture, whose destructor deletes the file before the next
 * case opens the same path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "control/startup.h"
#include "devices/display.h"
#include "devices/pace.h"
#include "devices/tail.h"
#include "os/files/giflib_stream.h"
#include "os/files/output_file.h"
#include "parts/record/gif_recorder.h"
#include "parts/record/memory_gif_stream.h"
#include "support/test_host.h"

namespace {

// The same samples recorded through giflib into a file and through the memory stream.
class TwoRecordings {
  public:
    TwoRecordings()
        : path_(::testing::TempDir() + "memory_gif_" + std::to_string(getpid()) + ".gif"),
          fileStream_(file_),
          fileRecorder_(fileStream_),
          memoryRecorder_(memory_) {
        // An empty string means success here, as in the other calls checked against "". A
        // constructor can't use ASSERT, which returns a value-less result, so a failed open is
        // only noted and the case runs on.
        EXPECT_EQ(file_.open(path_), "");
    }
    ~TwoRecordings() { std::remove(path_.c_str()); }
    // A copy would remove the same file when destroyed, while the other might still need it.
    TwoRecordings(const TwoRecordings&) = delete;
    TwoRecordings& operator=(const TwoRecordings&) = delete;

    void sample(const ScreenPicture& screen, double seconds) {
        EXPECT_EQ(fileRecorder_.sample(screen.pixels.data(), screen.palette, seconds), "");
        EXPECT_EQ(memoryRecorder_.sample(screen.pixels.data(), screen.palette, seconds), "");
    }
    // giflib's file and the memory stream's bytes.
    std::pair<std::string, std::string> finish(const ScreenPicture& screen, double seconds,
                                               const std::string& comment) {
        // The order matters: the recorder writes its last data, then the file is committed, and
        // only then is it read from its path.
        EXPECT_EQ(fileRecorder_.finish(screen.pixels.data(), screen.palette, seconds, comment), "");
        EXPECT_EQ(file_.commit(), "");
        EXPECT_EQ(memoryRecorder_.finish(screen.pixels.data(), screen.palette, seconds, comment),
                  "");
        std::ifstream in(path_, std::ios::binary);
        return {std::string(std::istreambuf_iterator<char>(in), {}),
                std::string(memory_.bytes().begin(), memory_.bytes().end())};
    }

  private:
    // Members are built in this order and destroyed in reverse, so the file exists before the
    // stream that takes it, and both streams before their recorders.
    std::string path_;
    OutputFile file_;
    GiflibStream fileStream_;
    MemoryGifStream memory_;
    GifRecorder fileRecorder_;
    GifRecorder memoryRecorder_;
};

std::uint32_t noise = 1;
void fillWithNoise(ScreenPicture& screen, int colours) {
    for (std::uint8_t& pixel : screen.pixels) {
        // The multiplication wraps at 32 bits, and the top byte is used because the low bits of
        // such a generator repeat quickly. From 1 the first state is 1015568748, whose top byte is
        // 60: colour 0 of 2, or 12 of 16. The state carries over between fills, so they differ.
        noise = noise * 1664525U + 1013904223U;
        pixel = static_cast<std::uint8_t>((noise >> 24) % colours);
    }
}

// A colour that the standard palette lacks, so that a picture needs its own table.
constexpr PaletteColor orange = paletteColor(63, 32, 0);

TEST(MemoryGifStream, WritesTheBytesGiflibWrites) {
    struct Case {
        const char* what;
        std::function<void(TwoRecordings&, ScreenPicture&)> run;
        std::string comment;
    };
    const Case cases[] = {
        {"a figure with a colour per line and shifting colours",
         [](TwoRecordings& r, ScreenPicture& screen) {
             resetDevices(5);
             setCommandArguments({"/L6", "/M", "/V"});
             startFigure();
             for (int frame = 0; frame < 300; ++frame) {
                 runFrame();
                 screen.copyFrom(framebuffer(), palette());
                 r.sample(screen, emulatedSeconds());
             }
         },
         "Seed: 5\nFrames: 300\n"},
        {"noise that fills the code table many times, in 2 and in 16 colours",
         [](TwoRecordings& r, ScreenPicture& screen) {
             fillWithNoise(screen, 2);
             r.sample(screen, 0);
             fillWithNoise(screen, 16);
             r.sample(screen, 0.02);
         },
         ""},
        {"a colour the global table lacks, and a comment longer than a block",
         [](TwoRecordings& r, ScreenPicture& screen) {
             r.sample(screen, 0);
             screen.palette[3] = orange;
             // Pixels 1000 to 4999 take index 3, so the changed colour is surely in the picture.
             std::fill(screen.pixels.begin() + 1000, screen.pixels.begin() + 5000, 3);
             r.sample(screen, 0.02);
         },
         std::string(600, 'c')},
        {"a screen that never changes", [](TwoRecordings&, ScreenPicture&) {}, "recipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoRecordings recordings;
        ScreenPicture screen;
        screen.palette = standardPalette();
        c.run(recordings, screen);
        const auto [giflib, memory] = recordings.finish(screen, 200, c.comment);
        // Two empty results would be equal, so the file must hold something before the comparison
        // counts.
        ASSERT_GT(giflib.size(), 100U);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary strings; only
        // their sizes are shown.
        EXPECT_TRUE(giflib == memory) << "giflib wrote " << giflib.size() << " bytes, the memory "
                                      << "stream " << memory.size();
    }
}

}  // namespace
