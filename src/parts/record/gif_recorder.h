#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/display.h"
#include "parts/record/gif_stream.h"
#include "parts/record/screen_changes.h"

inline constexpr int defaultRecordingFramesPerSecond = 50;

// Records the graphics screen as an animated GIF streamed into a file: one sample every
// 1/fps s of machine time, a picture only where the screen changed, each picture showing
// for the machine time until the next one. Memory stays at two screens however long
// the run. Every call returns an empty string or what went wrong; after an error the
// recording stops and the caller should drop the file. Each call is told where the screen
// may have changed since the call before, so only there is it compared and copied.
class GifRecorder {
  public:
    // The stream and its file stay the caller's. framesPerSecond is 1 to 50.
    explicit GifRecorder(GifStream& stream, int framesPerSecond = defaultRecordingFramesPerSecond);

    // Call at every keyboard poll with the machine time and the area drawn since the last
    // call (the whole screen when not known); a sample is taken only when one is due. The
    // first call starts the recording and its palette is the global one.
    std::string sample(const std::uint8_t* pixels, const PaletteTable& palette, double seconds,
                       const Rectangle& drawn = wholeScreen);

    // The screen as it was left ends the recording as its last picture, followed by the
    // comment (the run's recipe) and the trailer.
    std::string finish(const std::uint8_t* pixels, const PaletteTable& palette, double seconds,
                       const std::string& comment, const Rectangle& drawn = wholeScreen);

    static constexpr Rectangle wholeScreen{0, 0, screenWidth, screenHeight};

  private:
    std::string start(const std::uint8_t* pixels, const PaletteTable& palette, double seconds);
    std::int64_t slotAt(double seconds) const;
    std::int64_t centisecondsAt(std::int64_t slot) const;
    void takeSample(const ScreenView& screen, std::int64_t slot);
    void writePending(std::int64_t endCentiseconds);
    void writePicture(const Rectangle& area, int delayCentiseconds);
    void writeUnchangedPicture(int delayCentiseconds);

    GifStream& stream_;
    int framesPerSecond_;
    bool started_ = false;
    bool finished_ = false;
    bool anythingShown_ = false;
    double startSeconds_ = 0;
    std::int64_t pendingSlot_ = 0;  // samples are numbered from 0 at the start
    std::int64_t lastSampledSlot_ = 0;
    PaletteTable globalColors_{};
    ScreenPicture shown_;    // what a viewer sees once every written picture is drawn
    ScreenPicture pending_;  // the next picture, held until its length is known
    Rectangle shownToPending_ = wholeScreen;  // where those two may differ
    Rectangle pendingToScreen_;               // where the screen may differ from pending_
    std::vector<std::uint8_t> row_ = std::vector<std::uint8_t>(screenWidth);
    std::string error_;
};
