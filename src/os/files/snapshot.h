#pragma once

#include <optional>
#include <string>
#include <utility>

#include "parts/record/run_description.h"

// Writes the graphics screen as a 640 x 480 indexed PNG: pixel value = attribute, a
// 16-entry palette of the current colours, and text chunks. Atomic: a temporary file
// beside the file is renamed over it; a device or FIFO is written into. Returns an empty
// string or the system's reason for the failure.
std::string writeSnapshot(const std::string& path, const TextChunks& text);

// Checked at start, before anything is drawn: a one-line message if the snapshot could
// not be written to path (a folder, a file this user may not write, the program itself).
std::optional<std::string> snapshotRefusal(const std::string& path);

// The snapshot a run was asked for, written each time the graphics screen is left; a
// failure ends the run with status 1.
class SnapshotWriter {
  public:
    explicit SnapshotWriter(std::optional<std::string> path) : path_(std::move(path)) {}
    void graphicsLeaving();

  private:
    std::optional<std::string> path_;
};
