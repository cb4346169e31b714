#include "parts/record/memory_recording.h"

#include <utility>

#include "devices/display.h"
#include "devices/pace.h"
#include "parts/record/run_description.h"

void MemoryRecording::graphicsEntered() {
    recorder_.emplace(stream_);
    closed_.clear();
    cutShort_ = false;
    pollInput();
}

// The memory stream cannot fail, so the recorder's messages are always empty.
void MemoryRecording::pollInput() {
    if (!recorder_)
        return;
    recorder_->sample(framebuffer(), palette(), emulatedSeconds(), takeRecorderArea());
    if (stream_.bytes().size() >= longestBytes_) {
        cutShort_ = true;
        finish();
    }
}

std::vector<std::uint8_t> MemoryRecording::graphicsLeaving() {
    if (recorder_)
        finish();
    return std::move(closed_);
}

void MemoryRecording::finish() {
    recorder_->finish(framebuffer(), palette(), emulatedSeconds(), recipeText(runDescription()),
                      takeRecorderArea());
    closed_ = stream_.takeBytes();
    recorder_.reset();
}

// A copy of the recorder, sampled just now so that nothing was drawn since, closes the file
// for the copy taken; the stream is then cut back to where the recording goes on, between
// two pictures.
std::vector<std::uint8_t> MemoryRecording::soFar() {
    if (recorder_)
        pollInput();
    if (!recorder_)
        return closed_;
    const std::size_t goesOnFrom = stream_.bytes().size();
    GifRecorder closing = *recorder_;
    closing.finish(framebuffer(), palette(), emulatedSeconds(), recipeText(runDescription()),
                   Rectangle{});
    std::vector<std::uint8_t> bytes = stream_.bytes();
    stream_.truncate(goesOnFrom);
    return bytes;
}
