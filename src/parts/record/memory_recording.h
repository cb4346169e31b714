#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "parts/record/gif_recorder.h"
#include "parts/record/memory_gif_stream.h"

// A recording of the run kept in memory, for a host with no file (the page): the GIF that
// --record writes, sampled as it samples, which can be taken whole at any moment. A long run
// stops being recorded once the file reaches its limit, closed there as a run ended then
// would close it.
class MemoryRecording {
  public:
    // About 10 minutes of the default figure, 4 of the busiest.
    static constexpr std::size_t defaultLongestBytes = std::size_t{48} << 20;
    explicit MemoryRecording(std::size_t longestBytes = defaultLongestBytes)
        : longestBytes_(longestBytes) {}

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

    std::size_t longestBytes_;
    MemoryGifStream stream_;
    std::optional<GifRecorder> recorder_;
    std::vector<std::uint8_t> closed_;  // once the recording has ended
    bool cutShort_ = false;
};
