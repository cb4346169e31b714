/*
 * Counts frames against an optional limit; a refused frame is not counted, and a limit of 0
 * refuses the first.
 */
#include "devices/frames.h"

namespace {
std::optional<std::uint64_t> limit;
std::uint64_t count = 0;
}  // namespace

void setFrameLimit(std::optional<std::uint64_t> frames) {
    limit = frames;
    count = 0;
}

bool startFrame() {
    if (limit && count >= *limit)
        return false;
    ++count;
    return true;
}

std::uint64_t framesRun() {
    return count;
}
