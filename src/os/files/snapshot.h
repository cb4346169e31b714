#pragma once

#include <optional>
#include <string>
#include <utility>

#include "parts/record/run_description.h"

// Writes the graphics screen as a 640 x 480 indexed PNG: pixel value = attribute, a
// 16-entry palette of the current colours, and text chunks. Atomic: an unnamed
// file is put at its name at the end (OutputFile); a device or FIFO is written into.
// Returns an empty string or the system's reason for the failure; a FIFO's open
// interrupted by an end asked for writes nothing and is no failure.
std::string writeSnapshot(const std::string& path, const TextChunks& text);

// The snapshot a run was asked for, written each time the graphics screen is left; a
// failure ends the run with status 1, its line said at the end.
class SnapshotWriter {
  public:
    explicit SnapshotWriter(std::optional<std::string> path) : path_(std::move(path)) {}
    void graphicsLeaving();

  private:
    std::optional<std::string> path_;
};
