#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "parts/record/gif_recorder.h"
#include "parts/record/memory_gif_stream.h"

// The page's recording of the run: the GIF that --record writes, sampled as it samples, kept
// in memory so that the page can save the run so far at any moment. A long run stops being
// recorded once the file reaches its limit, closed there as a run ended then would close it.
class WebRecording {
  public:
    void graphicsEntered();
    void pollInput();
    // The recording closed as the screen is left.
    std::vector<std::uint8_t> graphicsLeaving();

    // The run until now, as --record would write it had the run ended here; empty before
    // the graphics screen.
    std::vector<std::uint8_t> soFar();
    // Whether the limit ended the recording before the run.
    bool cutShort() const { return cutShort_; }

  private:
    void finish();

    MemoryGifStream stream_;
    std::optional<GifRecorder> recorder_;
    std::vector<std::uint8_t> closed_;  // once the recording has ended
    bool cutShort_ = false;
};
