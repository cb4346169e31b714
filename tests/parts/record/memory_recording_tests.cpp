/*
 * A recording read in the middle of a run, or cut at its size limit, must equal that of a separate
 * run ended at the same frame. The helpers start the figure from one fixed seed and arguments,
 * then step and poll it, so runs can be repeated exactly. They share the global devices, so a
 * comparison run resets the figure that the recording under test was following.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "control/startup.h"
#include "devices/frames.h"
#include "devices/tail.h"
#include "parts/record/memory_recording.h"
#include "support/test_host.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The figure started afresh as the program starts it, with the recording begun.
void startRecordedFigure(MemoryRecording& recording) {
    resetDevices(5);
    setCommandArguments({"/L6", "/M", "/V"});
    startFigure();
    recording.graphicsEntered();
}

// Frames as the program runs them, the recording sampled at each poll.
void runFrames(MemoryRecording& recording, int frames) {
    for (int f = 0; f < frames; ++f) {
        startFrame();
        runFrame();
        recording.pollInput();
    }
}

// The recording of a run that ends after that many frames.
Bytes recordingOfRun(int frames) {
    MemoryRecording recording;
    startRecordedFigure(recording);
    runFrames(recording, frames);
    return recording.graphicsLeaving();
}

TEST(MemoryRecording, TheRunSoFarIsTheRecordingOfARunEndedThereAndTheRecordingGoesOn) {
    MemoryRecording recording;
    startRecordedFigure(recording);
    runFrames(recording, 60);
    const Bytes at60 = recording.soFar();
    runFrames(recording, 40);
    const Bytes at100 = recording.soFar();
    const Bytes whole = recording.graphicsLeaving();
    EXPECT_FALSE(recording.cutShort());
    // The comparison runs come only now, because each restarts the devices and would disturb a
    // recording still in progress.
    EXPECT_TRUE(at60 == recordingOfRun(60));
    EXPECT_TRUE(at100 == recordingOfRun(100));
    EXPECT_TRUE(whole == at100);
}

TEST(MemoryRecording, ALongRunIsRecordedUntilItsLimitAsARunEndedThere) {
    MemoryRecording recording(40000);
    startRecordedFigure(recording);
    int cutAt = 0;
    // The bound of 3000 frames ends the loop even if the limit never takes effect; the assertion
    // after it then fails.
    for (int frame = 1; frame <= 3000 && !recording.cutShort(); ++frame) {
        runFrames(recording, 1);
        cutAt = frame;
    }
    ASSERT_TRUE(recording.cutShort());
    // Frames polled after the cut must add nothing, or the comparison with a run of cutAt frames
    // would fail.
    runFrames(recording, 50);
    const Bytes soFar = recording.soFar();
    // The size may pass the limit, so 40000 is a lower bound here.
    EXPECT_GE(soFar.size(), 40000U);
    EXPECT_TRUE(soFar == recordingOfRun(cutAt)) << "cut at frame " << cutAt;
    EXPECT_TRUE(recording.graphicsLeaving() == soFar);
    EXPECT_TRUE(recording.cutShort());
}

}  // namespace
