#pragma once

#include <cstdint>
#include <optional>

// The run's set length in frames, if any.
void setFrameLimit(std::optional<std::uint64_t> frames);

// Counts a frame about to start; false once the set number of frames has run.
bool startFrame();
std::uint64_t framesRun();
