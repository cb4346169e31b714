/*
 * Carries one recording from the screen's entry to its leaving: the file is opened, polls hand the
 * recorder samples, and leaving finishes the GIF before committing the file. A null encoding_
 * means nothing is being recorded, and polls and leaving then do nothing. Errors go through fail,
 * except an interrupted open, which drops the encoding quietly.
 */
#include "os/files/recording.h"

#include "devices/display.h"
#include "devices/pace.h"
#include "devices/program_end.h"
#include "os/files/giflib_stream.h"
#include "os/files/output_file.h"
#include "os/files/snapshot.h"

// The recorder writes into the file through giflib.
struct RecordingWriter::Encoding {
    explicit Encoding(int framesPerSecond) : stream(file), recorder(stream, framesPerSecond) {}

    // Declaration order matters: stream is built from file and recorder from stream, and they are
    // destroyed in reverse.
    OutputFile file;
    GiflibStream stream;
    GifRecorder recorder;
};

RecordingWriter::RecordingWriter(std::optional<std::string> path, int framesPerSecond)
    : path_(std::move(path)), framesPerSecond_(framesPerSecond) {}

// Defaulted here, where Encoding is complete, as unique_ptr needs to delete it.
RecordingWriter::~RecordingWriter() = default;
RecordingWriter::RecordingWriter(RecordingWriter&&) noexcept = default;
RecordingWriter& RecordingWriter::operator=(RecordingWriter&&) noexcept = default;

void RecordingWriter::graphicsEntered() {
    if (!path_)
        return;
    encoding_ = std::make_unique<Encoding>(framesPerSecond_);
    if (std::string error = encoding_->file.open(*path_); !error.empty()) {
        if (encoding_->file.interrupted())
            return programEnding();  // the end asked for comes at the next poll
        return fail(error);
    }
    // The first sample is taken at once, not at the next keyboard poll.
    pollInput();
}

void RecordingWriter::pollInput() {
    if (!encoding_)
        return;
    if (std::string error = encoding_->recorder.sample(framebuffer(), palette(), emulatedSeconds(),
                                                       takeRecorderArea());
        !error.empty()) {
        fail(error);
    }
}

void RecordingWriter::graphicsLeaving() {
    if (!encoding_)
        return;
    std::string error =
        encoding_->recorder.finish(framebuffer(), palette(), emulatedSeconds(),
                                   recipeText(runDescription()), takeRecorderArea());
    if (error.empty())
        error = encoding_->file.commit();
    if (!error.empty())
        return fail(error);
    // Before programEnding, which destroys the file that knows where it went.
    sayWhereItWent("the recording", *path_, encoding_->file);
    programEnding();
}

void RecordingWriter::programEnding() {
    encoding_.reset();  // abandons a file not committed
}

// The run ends, but the snapshot is still written.
void RecordingWriter::fail(const std::string& error) {
    // Read first, since programEnding destroys the file.
    const int cause = encoding_->file.cause();  // 0 when the GIF encoding failed, not the file
    programEnding();
    failAtEnd(writeFailure("the recording", *path_, error, cause));
}
