#pragma once

#include <memory>
#include <optional>
#include <string>

#include "os/files/giflib_stream.h"
#include "os/files/output_file.h"
#include "parts/record/gif_recorder.h"

// The recording a run was asked for: started as the graphics screen is entered, sampled
// at every keyboard poll on emulated time, finished with the run's recipe and put at its
// path as the screen is left. A failure ends the run with status 1 and leaves no file,
// but not before the snapshot is written.
class RecordingWriter {
  public:
    explicit RecordingWriter(std::optional<std::string> path,
                             int framesPerSecond = defaultRecordingFramesPerSecond);

    void graphicsEntered();
    void pollInput();
    void graphicsLeaving();
    // A run ending before the screen was left (a failure) drops the file.
    void programEnding();

  private:
    void fail(const std::string& error);

    std::optional<std::string> path_;
    int framesPerSecond_;
    // Made as the screen is entered; the recorder writes into the file.
    std::unique_ptr<OutputFile> file_;
    std::unique_ptr<GiflibStream> stream_;
    std::unique_ptr<GifRecorder> recorder_;
};
