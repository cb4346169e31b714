#include "os/files/recording.h"

#include "devices/display.h"
#include "devices/pace.h"
#include "devices/program_end.h"
#include "os/files/snapshot.h"

RecordingWriter::RecordingWriter(std::optional<std::string> path, int framesPerSecond)
    : path_(std::move(path)), framesPerSecond_(framesPerSecond) {}

void RecordingWriter::graphicsEntered() {
    if (!path_)
        return;
    file_ = std::make_unique<OutputFile>();
    if (std::string error = file_->open(*path_); !error.empty()) {
        if (file_->interrupted())
            return programEnding();  // the end asked for comes at the next poll
        return fail(error);
    }
    stream_ = std::make_unique<GiflibStream>(*file_);
    recorder_ = std::make_unique<GifRecorder>(*stream_, framesPerSecond_);
    pollInput();
}

void RecordingWriter::pollInput() {
    if (!recorder_)
        return;
    if (std::string error =
            recorder_->sample(framebuffer(), palette(), emulatedSeconds(), takeRecorderArea());
        !error.empty()) {
        fail(error);
    }
}

void RecordingWriter::graphicsLeaving() {
    if (!recorder_)
        return;
    std::string error = recorder_->finish(framebuffer(), palette(), emulatedSeconds(),
                                          recipeText(runDescription()), takeRecorderArea());
    if (error.empty())
        error = file_->commit();
    if (!error.empty())
        return fail(error);
    sayWhereItWent("the recording", *path_, *file_);
    programEnding();
}

void RecordingWriter::programEnding() {
    recorder_.reset();
    stream_.reset();
    file_.reset();  // abandons a file not committed
}

// The run ends, but the snapshot is still written.
void RecordingWriter::fail(const std::string& error) {
    const int cause = file_->cause();  // 0 when the GIF encoding failed, not the file
    programEnding();
    failAtEnd(writeFailure("the recording", *path_, error, cause));
}
