#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes the graphics screen as a 640 x 480 indexed PNG: pixel value = attribute, a
// 16-entry palette of the current colours, and text chunks. Atomic: a temporary file
// beside the file is renamed over it; a device or FIFO is written into. Returns an empty
// string or the system's reason for the failure.
using TextChunks = std::vector<std::pair<std::string, std::string>>;
std::string writeSnapshot(const std::string& path, const TextChunks& text);

// Checked at start, before anything is drawn: a one-line message if the snapshot could
// not be written to path (a folder, a file this user may not write, the program itself).
std::optional<std::string> snapshotRefusal(const std::string& path);

// The chunks that let the picture be made again: seed, frames run and command tail.
TextChunks runDescription();

// A 6-bit palette component as 8 bits: 0, 21, 42, 63 give 0, 85, 170, 255.
constexpr int eightBitComponent(int sixBit) {
    return (sixBit * 255 + 31) / 63;
}

// The snapshot a run was asked for, written each time the graphics screen is left; a
// failure ends the run with status 1.
class SnapshotWriter {
  public:
    explicit SnapshotWriter(std::optional<std::string> path) : path_(std::move(path)) {}
    void graphicsLeaving();

  private:
    std::optional<std::string> path_;
};
