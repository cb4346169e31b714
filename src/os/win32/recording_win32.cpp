#include <cstddef>
#include <string>

#include "devices/display.h"
#include "devices/pace.h"
#include "devices/program_end.h"
#include "os/files/recording.h"
#include "os/win32/replaced_file.h"
#include "parts/record/memory_gif_stream.h"
#include "parts/record/run_description.h"

namespace {

// The encoded GIF goes into the file once this much of it is held, as the Linux build's
// file buffers it: memory stays flat however long the run.
constexpr std::size_t pieceBytes = std::size_t{64} * 1024;

}  // namespace

// The recorder encodes into memory, the bytes the Linux build writes through giflib, and
// they are streamed into a file that takes the path's place as the screen is left.
struct RecordingWriter::Encoding {
    explicit Encoding(int framesPerSecond) : recorder(stream, framesPerSecond) {}

    // What the stream holds, into the file once it is at least `least` bytes.
    std::string writeOut(std::size_t least) {
        if (stream.bytes().size() < least)
            return {};
        return file.append(stream.takeBytes());
    }

    ReplacementFile file;
    MemoryGifStream stream;
    GifRecorder recorder;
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
    if (std::string error = encoding_->file.open(*path_); !error.empty())
        return fail(error);
    pollInput();
}

// Encoding into memory cannot fail; writing the file can.
void RecordingWriter::pollInput() {
    if (!encoding_)
        return;
    encoding_->recorder.sample(framebuffer(), palette(), emulatedSeconds(), takeRecorderArea());
    if (std::string error = encoding_->writeOut(pieceBytes); !error.empty())
        fail(error);
}

void RecordingWriter::graphicsLeaving() {
    if (!encoding_)
        return;
    encoding_->recorder.finish(framebuffer(), palette(), emulatedSeconds(),
                               recipeText(runDescription()), takeRecorderArea());
    std::string error = encoding_->writeOut(0);
    if (error.empty())
        error = encoding_->file.commit();
    if (!error.empty())
        return fail(error);
    programEnding();
}

void RecordingWriter::programEnding() {
    encoding_.reset();  // removes a file not committed
}

// The run ends, but the snapshot is still written.
void RecordingWriter::fail(const std::string& error) {
    programEnding();
    failAtEnd(replacementFailure("the recording", *path_, error));
}
