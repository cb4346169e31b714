#pragma once

#include <memory>
#include <optional>
#include <string>

#include "parts/record/gif_recorder.h"

// The recording a run was asked for: started as the graphics screen is entered, sampled
// at every keyboard poll on emulated time, finished with the run's recipe and put at its
// path as the screen is left. A failure ends the run with status 1 and leaves no file,
// but not before the snapshot is written.
class RecordingWriter {
  public:
    explicit RecordingWriter(std::optional<std::string> path,
                             int framesPerSecond = defaultRecordingFramesPerSecond);
    ~RecordingWriter();
    RecordingWriter(RecordingWriter&&) noexcept;
    RecordingWriter& operator=(RecordingWriter&&) noexcept;

    void graphicsEntered();
    void pollInput();
    void graphicsLeaving();
    // A run ending before the screen was left (a failure) drops the file.
    void programEnding();

  private:
    // The recorder and where its GIF goes, each system's own: made as the screen is
    // entered.
    struct Encoding;

    void fail(const std::string& error);

    std::optional<std::string> path_;
    int framesPerSecond_;
    std::unique_ptr<Encoding> encoding_;
};
