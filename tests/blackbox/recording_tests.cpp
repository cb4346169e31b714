// Recordings made by the built program, read back as a viewer shows them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "blackbox/binary_support.h"
#include "support/gif_decoder.h"

namespace {

// The snapshot as a viewer sees it, 0xRRGGBB per pixel.
Canvas canvasOf(const Picture& picture) {
    Canvas canvas;
    for (std::uint8_t index : picture.pixels) {
        const png_color c = picture.palette.at(index);
        canvas.push_back(static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue));
    }
    return canvas;
}

struct Child {
    Started started;
    Status status;
    long peakKilobytes = 0;  // the child's VmHWM
};

Child start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), binary);
    Child child;
    child.started = ::start(std::move(arguments));
    return child;
}

void wait(Child& child) {
    rusage usage{};
    child.status = finish(child.started, &usage);
    child.peakKilobytes = usage.ru_maxrss;
}

TEST_F(Binary, ARecordingEndsOnTheSnapshotAndLastsTheRunsMachineTime) {
    // Each frame polls the keyboard 200,001 times at 12 us, 2.400012 s in all; its three
    // lines add at most 3 * (20 + 2 * 640) us.
    const double pollSeconds = 200001 * 12e-6;
    const double lineSecondsAtMost = 3 * 1300e-6;
    const struct {
        const char* frames;
        int framesRun;
    } cases[] = {{"1", 1}, {"3", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        const Result r =
            run("--headless --seed 7 --frames " + std::string(c.frames) + " --record " +
                path("r.gif") + " --snapshot " + path("s.png") + " /L3 /M /V /D200000");
        ASSERT_EQ(r.status, 0) << r.out;
        const Picture snapshot = readPng(path("s.png"));
        const DecodedGif gif = readGif(path("r.gif"));
        EXPECT_TRUE(sameCanvas(gif.last, canvasOf(snapshot)));
        EXPECT_TRUE(gif.loopsForever);
        EXPECT_EQ(gif.comment, "Software: " + snapshot.text.at("Software") + "\nSeed: 7\nFrames: " +
                                   c.frames + "\nCommand tail: /L3 /M /V /D200000\n");
        const double seconds = gif.totalDelay / 100.0;
        const double machineSeconds = c.framesRun * pollSeconds;
        EXPECT_GE(seconds, machineSeconds - 0.02);
        EXPECT_LE(seconds, machineSeconds + c.framesRun * lineSecondsAtMost + 0.02);
    }
}

// Sampled on the machine's own time, a recording is the same file at any pace.
TEST_F(Binary, ARecordingIsTheSameAtAnySpeed) {
    for (const char* speed : {"max", "40"}) {
        const Result r = run(std::string("--headless --seed 3 --frames 400 --speed ") + speed +
                             " --record " + path(std::string(speed) + ".gif") + " /L5 /M /V");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    const std::string unpaced = contentOf(path("max.gif"));
    EXPECT_GT(unpaced.size(), 1000U);
    EXPECT_TRUE(unpaced == contentOf(path("40.gif")));
}

bool samePalette(const Picture& a, const Picture& b) {
    return std::equal(a.palette.begin(), a.palette.end(), b.palette.begin(), b.palette.end(),
                      [](png_color x, png_color y) {
                          return x.red == y.red && x.green == y.green && x.blue == y.blue;
                      });
}

// Frames longer than a sample are each seen whole: around a palette shift every picture is
// the screen as some frame left it, in order, none left out, so colours change exactly
// at the frame that shifted them.
TEST_F(Binary, AroundAPaletteShiftEachPictureIsAFrameAsItEnded) {
    const std::string switches = " /L6 /M /V /D2000";  // over 24 ms a frame
    const auto snapshotAfter = [&](int frames) {
        const Result r = run("--headless --seed 11 --frames " + std::to_string(frames) +
                             " --snapshot " + path("s.png") + switches);
        EXPECT_EQ(r.status, 0) << r.out;
        return readPng(path("s.png"));
    };
    // The frame that shifted a colour: the palette of frame `same` is the first one's, that
    // of frame `shifted` is not, and they close in on each other.
    const Picture first = snapshotAfter(1);
    int same = 1;
    int shifted = 400;
    ASSERT_FALSE(samePalette(snapshotAfter(shifted), first)) << "no shift to look at";
    while (shifted - same > 1) {
        const int middle = (same + shifted) / 2;
        (samePalette(snapshotAfter(middle), first) ? same : shifted) = middle;
    }
    const int from = std::max(1, shifted - 3);
    const int to = shifted + 3;
    std::vector<Canvas> frameEnds;
    for (int n = from; n <= to; ++n)
        frameEnds.push_back(canvasOf(snapshotAfter(n)));

    const Result r = run("--headless --seed 11 --frames " + std::to_string(to) + " --record " +
                         path("r.gif") + switches);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<int> framesShown;
    std::size_t next = 0;
    readGif(path("r.gif"), [&](const PictureInfo&, const Canvas& composed) {
        const auto seen = std::find(frameEnds.begin() + static_cast<std::ptrdiff_t>(next),
                                    frameEnds.end(), composed);
        if (seen != frameEnds.end()) {
            next = static_cast<std::size_t>(seen - frameEnds.begin());
            framesShown.push_back(from + static_cast<int>(next));
        } else {
            EXPECT_TRUE(framesShown.empty())
                << "a picture that is no frame's end after frame " << framesShown.back();
        }
    });
    // Frames that drew nothing new look like the one before and need no picture.
    std::vector<int> distinctFrames{from};
    for (std::size_t n = 1; n < frameEnds.size(); ++n) {
        if (frameEnds[n] != frameEnds[n - 1])
            distinctFrames.push_back(from + static_cast<int>(n));
    }
    EXPECT_EQ(framesShown, distinctFrames) << "shift at frame " << shifted;
}

// Recorded sparsely so that the long run stays quick; the pictures are still streamed.
TEST_F(Binary, ALongRecordingKeepsItsMemoryFlat) {
#ifdef QUELIX_SANITIZED
    GTEST_SKIP() << "AddressSanitizer holds freed memory back in quarantine, so resident memory "
                    "grows with the run by itself, and the run takes ten times as long";
#endif
    long peak[2] = {};
    const char* lengths[] = {"10000", "100000"};
    for (int i = 0; i < 2; ++i) {
        Child child = start({"--headless", "--seed", "2", "--frames", lengths[i], "--record",
                             path("r.gif"), "--record-fps", "1", "/L32"});
        ASSERT_GT(child.started.pid, 0);
        wait(child);
        EXPECT_EQ(child.status, 0);
        peak[i] = child.peakKilobytes;
    }
    EXPECT_LT(peak[1], peak[0] + 2048) << peak[0] << " kB for 10,000 frames";
    EXPECT_GT(readGif(path("r.gif")).pictures.size(), 1000U);
}

TEST_F(Binary, ARecordingThatCannotBeWrittenEndsWithOneLineAndNoFile) {
    std::filesystem::create_directory(path("folder"));
    const struct {
        const char* what;
        std::string command;
        int status;
        const char* reason;
    } cases[] = {
        {"a missing folder", binary + " --headless --record " + path("none/r.gif") + " /L3", 1,
         "its folder"},
        {"a folder", binary + " --headless --record " + path("folder") + " /L3", 1,
         "it is a folder"},
        {"the file size limit mid-run",
         "ulimit -f 64; " + binary + " --headless --frames 20000 --record " + path("r.gif") +
             " /L8 /M /V",
         1, "File too large"},
        {"no path", binary + " --headless --record", 2, "--record expects"},
        {"a rate of 0", binary + " --headless --record-fps 0 --record " + path("r.gif"), 2,
         "--record-fps expects a whole number"},
        {"a rate of 51", binary + " --headless --record-fps 51 --record " + path("r.gif"), 2,
         "--record-fps expects a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = shell("{ " + c.command + " </dev/null >/dev/null; }");
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        EXPECT_EQ(entries(dir_), std::set<std::string>{"folder"});
    }
}

// The end comes at the next frame boundary: a whole GIF of what was recorded, ending on
// the snapshot of the same moment, and no temporary file left.
TEST_F(Binary, SigtermMidRunLeavesACompleteRecording) {
    Child child = start(
        {"--headless", "--record", path("r.gif"), "--snapshot", path("s.png"), "/L32", "/M", "/V"});
    ASSERT_GT(child.started.pid, 0);
    bool recording = false;
    for (int tries = 0; tries < 6000 && !recording; ++tries) {
        recording = unfinishedOutputSize(child.started.pid, dir_) > 200000;
        if (!recording)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(recording) << "the recording did not grow";
    kill(child.started.pid, SIGTERM);
    wait(child);
    EXPECT_EQ(child.status, 128 + SIGTERM);
    EXPECT_EQ(entries(dir_), (std::set<std::string>{"r.gif", "s.png"}));
    const DecodedGif gif = readGif(path("r.gif"));
    EXPECT_GT(gif.pictures.size(), 10U);
    EXPECT_NE(gif.comment.find("Command tail: /L32 /M /V"), std::string::npos);
    EXPECT_TRUE(sameCanvas(gif.last, canvasOf(readPng(path("s.png")))));
}

}  // namespace
