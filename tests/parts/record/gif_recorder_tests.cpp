/*
 * Feeds GifRecorder made-up screens at made-up times, then decodes the finished file and compares
 * each composed picture, colour by colour, with the screen that was sampled. Most tests go through
 * Recording, which takes samples in order of time, then one finish that closes the file and reads
 * it back. Time is cut into slots of one picture each, counted from the first sample, and the
 * expected picture counts and delays follow from those slots. Two tests differ: one writes to a
 * device that is always full, and one records a real run of the figure on emulated time.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "control/startup.h"
#include "control/switches.h"
#include "devices/display.h"
#include "devices/keyboard.h"
#include "devices/pace.h"
#include "devices/tail.h"
#include "figure/colors.h"
#include "figure/figure.h"
#include "os/files/giflib_stream.h"
#include "os/files/output_file.h"
#include "os/files/snapshot.h"
#include "parts/record/gif_recorder.h"
#include "support/gif_decoder.h"
#include "support/test_host.h"

namespace {

// Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7, the form in which
// canvases are compared.
std::uint32_t rgb(PaletteColor c) {
    const Rgb8 eight = rgb8(c);
    return std::uint32_t{eight.red} << 16 | std::uint32_t{eight.green} << 8 | eight.blue;
}

// Resolves attributes to colours with the palette the screen has at the call, so a canvas must be
// taken before the palette is changed. Two attributes of the same colour give equal canvases.
Canvas canvasOf(const ScreenPicture& screen) {
    Canvas canvas(pixelCount);
    for (std::size_t i = 0; i < pixelCount; ++i)
        canvas[i] = rgb(screen.colorAt(i));
    return canvas;
}

// A recorder writing into a file of the test's own.
class Recording {
  public:
    explicit Recording(int framesPerSecond = defaultRecordingFramesPerSecond)
        // A name of this process's own: the tests run in parallel processes.
        : path_(::testing::TempDir() + "gif_recorder_" + std::to_string(getpid()) + ".gif"),
          stream_(file_),
          recorder_(stream_, framesPerSecond) {
        // An empty string means success here and in the calls below.
        EXPECT_EQ(file_.open(path_), "");
    }
    // Removes the file by name whether or not the test got as far as finish().
    ~Recording() { std::remove(path_.c_str()); }
    // A copy would remove the same file a second time, and its stream and recorder would have been
    // set up for another object's members.
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    void sample(const ScreenPicture& screen, double seconds) {
        EXPECT_EQ(recorder_.sample(screen.pixels.data(), screen.palette, seconds), "");
    }
    // The order matters: the recorder writes its end, commit() completes the output file, and only
    // then can it be read back by its path. The check given, if any, is called for each picture
    // with the canvas composed so far.
    DecodedGif finish(const ScreenPicture& screen, double seconds, const std::string& comment = "",
                      const PictureCheck& eachPicture = {}) {
        EXPECT_EQ(recorder_.finish(screen.pixels.data(), screen.palette, seconds, comment), "");
        EXPECT_EQ(file_.commit(), "");
        return readGif(path_, eachPicture);
    }

  private:
    // Each member is built from the one before it, so this order of declaration must stay;
    // destruction then runs from the recorder back to the file.
    std::string path_;
    OutputFile file_;
    GiflibStream stream_;
    GifRecorder recorder_;
};

ScreenPicture blankScreen() {
    ScreenPicture screen;
    screen.palette = standardPalette();
    return screen;
}

// The right and bottom edges are exclusive, and nothing is clipped: a rectangle that leaves the
// screen would write into other rows or past the pixels.
void fill(ScreenPicture& screen, const Rectangle& r, int attribute) {
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            screen.pixels[static_cast<std::size_t>(y) * screenWidth + x] =
                static_cast<std::uint8_t>(attribute);
        }
    }
}

// A colour that the standard palette lacks.
constexpr PaletteColor orange = paletteColor(63, 32, 0);

// An area filled with one attribute.
struct Fill {
    Rectangle area;
    int attribute;
};

TEST(GifRecorder, EachPictureStoresOnlyTheChangedRectangleAndComposesToTheScreenSampled) {
    std::vector<Fill> everyColour;
    // Columns two pixels wide with gaps of two start at x = 14. Together with the erased row at y
    // = 100, which reaches x = 349, they span 336 x 340 pixels from (14, 100), the rectangle
    // expected below.
    for (int a = 1; a < attributeCount; ++a)
        everyColour.push_back({{10 + 4 * a, 400, 2, 40}, a});
    everyColour.push_back({{250, 100, 100, 1}, 0});
    struct Step {
        const char* what;
        double seconds;
        std::vector<Fill> change;
        Rectangle stored;
    };
    // The changes build on each other, and the stored area is the smallest rectangle around all
    // that differs from the picture before. In the third step x runs from 100 to 300 and y from 10
    // to 149, hence 201 x 140.
    const Step steps[] = {
        {"the first picture is the whole screen", 3.0, {}, {0, 0, screenWidth, screenHeight}},
        {"a short line", 3.02, {{{100, 10, 100, 1}, 4}}, {100, 10, 100, 1}},
        {"the line erased and one drawn far off",
         3.04,
         {{{100, 10, 100, 1}, 0}, {{300, 50, 1, 100}, 2}},
         {100, 10, 201, 140}},
        {"a line across another of the same colour",
         3.06,
         {{{250, 100, 100, 1}, 2}},
         {250, 100, 100, 1}},
        {"every colour at once, with unchanged pixels between",
         3.08,
         everyColour,
         {14, 100, 336, 340}},
        {"the screen's corners",
         3.10,
         {{{0, 0, 1, 1}, 15}, {{639, 479, 1, 1}, 15}},
         {0, 0, screenWidth, screenHeight}},
    };
    Recording recording;
    ScreenPicture screen = blankScreen();
    std::vector<Canvas> expected;
    for (const Step& step : steps) {
        for (const Fill& f : step.change)
            fill(screen, f.area, f.attribute);
        recording.sample(screen, step.seconds);
        expected.push_back(canvasOf(screen));
    }
    std::size_t p = 0;
    const DecodedGif gif =
        recording.finish(screen, 3.12, "", [&](const PictureInfo&, const Canvas& c) {
            // Guards the index into expected; a failure here leaves only the callback, so the
            // count is asserted again below before the pictures are walked.
            ASSERT_LT(p, expected.size());
            EXPECT_TRUE(sameCanvas(c, expected[p])) << steps[p].what;
            ++p;
        });
    ASSERT_EQ(gif.pictures.size(), std::size(steps));
    for (p = 0; p < gif.pictures.size(); ++p) {
        const PictureArea& r = gif.pictures[p].area;
        const Rectangle& e = steps[p].stored;
        EXPECT_EQ((std::vector{r.left, r.top, r.width, r.height}),
                  (std::vector{e.x, e.y, e.width, e.height}))
            << steps[p].what;
        EXPECT_FALSE(gif.pictures[p].localTable) << steps[p].what;
    }
}

TEST(GifRecorder, APaletteChangeRecoloursTheScreenExactlyAtItsPicture) {
    struct Case {
        const char* what;
        PaletteColor newColor;
        bool localTable;
    };
    const Case cases[] = {
        {"a colour the global table lacks", orange, true},
        {"a colour the global table has under another attribute", standardPalette()[14], false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recording recording;
        ScreenPicture screen = blankScreen();
        recording.sample(screen, 0);
        // Two lines far apart share attribute 4, so the palette change has to recolour both
        // without any pixel being drawn.
        fill(screen, {20, 20, 200, 1}, 4);
        fill(screen, {20, 300, 1, 100}, 4);
        recording.sample(screen, 0.02);
        const Canvas before = canvasOf(screen);
        screen.palette[4] = c.newColor;
        recording.sample(screen, 0.04);
        const Canvas after = canvasOf(screen);
        // Drawn after the last sample, so it reaches the file only through finish(), as the fourth
        // picture.
        fill(screen, {400, 200, 50, 1}, 4);
        std::vector<Canvas> composed;
        const DecodedGif gif = recording.finish(
            screen, 0.06, "", [&](const PictureInfo&, const Canvas& c) { composed.push_back(c); });
        ASSERT_EQ(composed.size(), 4U);
        EXPECT_TRUE(sameCanvas(composed[1], before));
        EXPECT_TRUE(sameCanvas(composed[2], after));
        EXPECT_FALSE(gif.pictures[1].localTable);
        // A local table is needed only where the global one lacks the colour. The later picture
        // needs it too, as it is drawn in the same new colour.
        EXPECT_EQ(gif.pictures[2].localTable, c.localTable);
        EXPECT_EQ(gif.pictures[3].localTable, c.localTable);
        EXPECT_TRUE(sameCanvas(gif.last, canvasOf(screen)));
    }
}

TEST(GifRecorder, ASampleThatLooksTheSameLengthensThePictureBefore) {
    Recording recording;
    ScreenPicture screen = blankScreen();
    // Makes attributes 4 and 5 look alike, so the refill with 5 below changes pixels but no
    // colour.
    screen.palette[5] = screen.palette[4];
    recording.sample(screen, 0);
    fill(screen, {10, 10, 10, 10}, 4);
    recording.sample(screen, 0.02);
    recording.sample(screen, 0.04);     // unchanged
    fill(screen, {10, 10, 10, 10}, 5);  // the same colour under another attribute
    recording.sample(screen, 0.06);
    fill(screen, {30, 10, 10, 10}, 4);
    recording.sample(screen, 0.081);
    fill(screen, {50, 10, 10, 10}, 4);
    recording.sample(screen, 0.09);  // not due: the sample of 0.08 stands
    const DecodedGif gif = recording.finish(screen, 0.1);
    std::vector<int> delays;
    for (const PictureInfo& p : gif.pictures)
        delays.push_back(p.delay);
    // In slots of 2 hundredths the blank screen lasts from 0 to 2, the first square from 2 to 8
    // through two samples that look the same, and the second from 8 to 10. The third square,
    // passed over at 0.09, is taken by finish() and gets one slot.
    EXPECT_EQ(delays, (std::vector{2, 6, 2, 2}));
    EXPECT_TRUE(sameCanvas(gif.last, canvasOf(screen)));
}

// At 30 pictures a second a sample lasts 3 1/3 hundredths: each picture's delay is its
// end rounded less its start rounded, so 3, 4, 3 in turn and never a drift.
TEST(GifRecorder, AtThirtyPicturesASecondEachDelayIsRoundedFromTheSamplesTimes) {
    Recording recording(30);
    ScreenPicture screen = blankScreen();
    for (int slot = 0; slot <= 6; ++slot) {
        fill(screen, {slot * 10, 0, 10, 10}, 4);
        // The extra millisecond keeps a sample from falling just short of its slot through
        // floating-point rounding. The first has none, as it sets the time from which slots are
        // counted.
        recording.sample(screen, slot / 30.0 + (slot > 0 ? 0.001 : 0));
    }
    const DecodedGif gif = recording.finish(screen, 7 / 30.0 + 0.001);
    std::vector<int> delays;
    for (const PictureInfo& p : gif.pictures)
        delays.push_back(p.delay);
    // The slots start at 0, 3.33, 6.67, 10, 13.33, 16.67 and 20 hundredths and end at 23.33;
    // rounded, these are 0, 3, 7, 10, 13, 17, 20 and 23, whose differences are the delays.
    EXPECT_EQ(delays, (std::vector{3, 4, 3, 3, 4, 3, 3}));
}

TEST(GifRecorder, DelaysAddUpToTheMachineTimeRecorded) {
    struct Case {
        int framesPerSecond;
        double pollSeconds;
        double freezeSeconds;  // a pause with nothing drawn, halfway
    };
    const Case cases[] = {
        {50, 0.0071, 0}, {50, 0.0213, 0},  {30, 0.0071, 0},   {7, 0.013, 0},
        {1, 0.05, 0},    {50, 0.05, 2000}, {45, 0.0071, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.framesPerSecond << " fps, polls every " << c.pollSeconds
                     << " s, a pause of " << c.freezeSeconds << " s");
        Recording recording(c.framesPerSecond);
        ScreenPicture screen = blankScreen();
        // A start other than zero shows that delays count from the first sample, not from the
        // clock's zero.
        const double start = 17.25;
        double t = start;
        int polls = 0;
        for (; t < start + 3.3 + c.freezeSeconds; t += c.pollSeconds, ++polls) {
            // Each poll colours a new pixel with an attribute from 1 to 15, never 0, so every
            // sample differs from the one before.
            fill(screen, {polls % screenWidth, 0, 1, 1}, polls % 15 + 1);
            recording.sample(screen, t);
            if (polls == 20)
                t += c.freezeSeconds;
        }
        const DecodedGif gif = recording.finish(screen, t);
        const double recordedCentiseconds = (t - start) * 100;
        // The end may be off by up to one slot, plus half a hundredth for rounding: 2.5 hundredths
        // at 50 pictures a second, 100.5 at one.
        EXPECT_NEAR(gif.totalDelay, recordedCentiseconds, 100.0 / c.framesPerSecond + 0.5);
        for (const PictureInfo& p : gif.pictures)
            EXPECT_GE(p.delay, 2);  // viewers slow down shorter delays
        EXPECT_TRUE(sameCanvas(gif.last, canvasOf(screen)));
    }
}

TEST(GifRecorder, TheLastPictureIsTheScreenAsLeft) {
    struct Case {
        const char* what;
        std::vector<double> sampleTimes;  // a new line drawn before each sample
        double finishSeconds;
        bool drawBeforeFinish;
        bool eraseBeforeFinish;
        std::size_t pictures;
        int totalDelay;
    };
    // A delay in a GIF has 16 bits, at most 65535 hundredths. In the last case the second picture
    // stands from 2 to 100000, so it takes two pictures; with the first and the final one that
    // makes 4, and 2 + 99998 + 2 = 100002.
    const Case cases[] = {
        {"nothing sampled before", {}, 0.5, true, false, 1, 2},
        {"drawn in a later slot", {0, 0.02}, 0.101, true, false, 3, 12},
        {"drawn within the pending picture's slot replaces it",
         {0, 0.02},
         0.025,
         true,
         false,
         2,
         4},
        {"unchanged lengthens the last picture", {0, 0.02}, 0.3, false, false, 2, 30},
        {"back to what was shown before the pending picture", {0, 0.02}, 0.03, false, true, 2, 4},
        {"ended long after", {0, 0.02}, 1000, true, false, 4, 100002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recording recording;
        ScreenPicture screen = blankScreen();
        int lines = 0;
        for (double t : c.sampleTimes) {
            fill(screen, {0, 2 * lines++, 300, 1}, 3);
            recording.sample(screen, t);
        }
        if (c.drawBeforeFinish)
            fill(screen, {0, 2 * lines, 300, 1}, 12);
        // Takes back the last line sampled, so a case that erases needs at least one sample time;
        // with none the row would be negative.
        if (c.eraseBeforeFinish)
            fill(screen, {0, 2 * (lines - 1), 300, 1}, 0);
        const DecodedGif gif = recording.finish(screen, c.finishSeconds);
        EXPECT_EQ(gif.pictures.size(), c.pictures);
        EXPECT_EQ(gif.totalDelay, c.totalDelay);
        EXPECT_TRUE(sameCanvas(gif.last, canvasOf(screen)));
    }
}

TEST(GifRecorder, LoopsForeverAndCarriesTheCommentGivenAtTheEnd) {
    // Longer than the 255 bytes one GIF data block can hold, so the comment has to come back whole
    // from several blocks.
    const std::string recipe =
        "Seed 5, frames 20000, command tail /L6 /M /V " + std::string(300, 'x') + ", quelix 1.1";
    Recording recording;
    const ScreenPicture screen = blankScreen();
    recording.sample(screen, 0);
    const DecodedGif gif = recording.finish(screen, 1, recipe);
    EXPECT_TRUE(gif.loopsForever);
    EXPECT_EQ(gif.comment, recipe);
}

// Noise does not compress, so each picture is more than the output file buffers.
TEST(GifRecorder, AWriteErrorIsTheSystemsOwnMessageFromThenOn) {
    OutputFile file;
    // On Linux this device opens normally, but every write to it fails with ENOSPC.
    ASSERT_EQ(file.open("/dev/full"), "");
    GiflibStream stream(file);
    GifRecorder recorder(stream);
    ScreenPicture screen = blankScreen();
    std::uint32_t noise = 1;
    std::string firstError;
    // Output is buffered, so the error may surface only after some samples; ten are allowed for
    // it.
    for (int i = 0; i < 10 && firstError.empty(); ++i) {
        for (std::uint8_t& pixel : screen.pixels) {
            noise = noise * 1664525U + 1013904223U;
            // The top four bits give an attribute from 0 to 15; the low bits of such a generator
            // repeat after few steps and would compress.
            pixel = static_cast<std::uint8_t>(noise >> 28);
        }
        firstError = recorder.sample(screen.pixels.data(), screen.palette, i * 0.02);
    }
    EXPECT_EQ(firstError, std::strerror(ENOSPC));
    EXPECT_EQ(recorder.finish(screen.pixels.data(), screen.palette, 2.5, "recipe"), firstError);
}

// Runs the figure as the program does, unpaced, and samples at every poll on emulated time.
TEST(GifRecorder, AFigureRunComposesToTheScreenAtEverySample) {
    resetDevices(5);
    setCommandArguments({"/L6", "/M", "/V"});
    startFigure();

    Recording recording;
    std::map<std::int64_t, ScreenPicture> screenAtSlot;  // what the first poll of each 20 ms saw
    ScreenPicture screen;
    double start = 0;
    for (int frame = 0; frame < 150; ++frame) {
        runFrame();
        screen.copyFrom(framebuffer(), palette());
        recording.sample(screen, emulatedSeconds());
        // Slots are counted from the first sample, as the recorder counts them.
        if (frame == 0)
            start = emulatedSeconds();
        const auto slot = static_cast<std::int64_t>(std::floor((emulatedSeconds() - start) * 50));
        // Only the first poll of a slot is kept, because the recorder passes over later samples in
        // a slot it has already filled.
        if (!screenAtSlot.contains(slot))
            screenAtSlot[slot] = screen;
    }
    int startCentiseconds = 0;
    std::vector<bool> composedAsSampled;
    const DecodedGif gif =
        recording.finish(screen, emulatedSeconds(), "", [&](const PictureInfo& p, const Canvas& c) {
            // A slot is 2 hundredths at the default rate, so a picture that starts at 8 is
            // compared with slot 4. A start with no sampled slot counts as a mismatch.
            const auto sampled = screenAtSlot.find(startCentiseconds / 2);
            composedAsSampled.push_back(sampled != screenAtSlot.end() &&
                                        c == canvasOf(sampled->second));
            // Added after the comparison, since a picture's delay sets where the next one starts.
            startCentiseconds += p.delay;
        });
    // Keeps the test from passing on a nearly empty recording, and makes the pop_back() below
    // valid.
    ASSERT_GT(composedAsSampled.size(), 20U);
    // finish() may have replaced it with a later screen of the same slot, so it need not match
    // that slot's first poll.
    composedAsSampled.pop_back();  // the last picture is the screen as left
    EXPECT_EQ(composedAsSampled, std::vector<bool>(composedAsSampled.size(), true));
    EXPECT_TRUE(sameCanvas(gif.last, canvasOf(screen)));
}

}  // namespace
