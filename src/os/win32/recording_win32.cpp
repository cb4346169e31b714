#include <cstddef>
#include <limits>

#include "devices/program_end.h"
#include "os/files/recording.h"
#include "os/win32/replaced_file.h"
#include "parts/record/memory_recording.h"

// The GIF is made in memory, the bytes the Linux build streams into its file, and put at
// its path whole as the screen is left: however long the run, as on Linux.
struct RecordingWriter::Encoding {
    explicit Encoding(int framesPerSecond)
        : recording(std::numeric_limits<std::size_t>::max(), framesPerSecond) {}

    MemoryRecording recording;
};

RecordingWriter::RecordingWriter(std::optional<std::string> path, int framesPerSecond)
    : path_(std::move(path)), framesPerSecond_(framesPerSecond) {}

RecordingWriter::~RecordingWriter() = default;
RecordingWriter::RecordingWriter(RecordingWriter&&) noexcept = default;
RecordingWriter& RecordingWriter::operator=(RecordingWriter&&) noexcept = default;

void RecordingWriter::graphicsEntered() {
    if (!path_)
        return;
    encoding_ = std::make_unique<Encoding>(framesPerSecond_);
    encoding_->recording.graphicsEntered();
}

void RecordingWriter::pollInput() {
    if (encoding_)
        encoding_->recording.pollInput();
}

void RecordingWriter::graphicsLeaving() {
    if (!encoding_)
        return;
    if (const std::string error = replaceFile(*path_, encoding_->recording.graphicsLeaving());
        !error.empty()) {
        return fail(error);
    }
    programEnding();
}

void RecordingWriter::programEnding() {
    encoding_.reset();
}

// The run ends, but the snapshot is still written.
void RecordingWriter::fail(const std::string& error) {
    programEnding();
    failAtEnd(replacementFailure("the recording", *path_, error));
}
