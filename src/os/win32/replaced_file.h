#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Why a file could not be written at path, checked at start: a folder, a missing folder,
// a read-only file. One line naming what it is ("the snapshot"), or none.
std::optional<std::string> replacementRefusal(const std::string& what, const std::string& path);

// The run's outputs, each as what it is and its path, checked at start: one line naming
// the first that cannot be written (or two that are one file), or none.
std::optional<std::string> outputsRefusal(
    const std::vector<std::pair<std::string, std::string>>& outputs);

// A file written to take the path's place: a temporary file beside the path, appended to
// and then put in the path's place at once (ReplaceFileW keeps an existing file's
// attributes and security, MoveFileExW makes a new one). The path never holds part of a
// file; a file not committed, one whose write failed or one whose process was killed is
// removed.
class ReplacementFile {
  public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Each an empty string, or the system's reason; after a failure nothing is left.
    std::string open(const std::string& path);
    std::string append(const std::vector<std::uint8_t>& bytes);
    std::string commit();

  private:
    std::string failed();
    void remove();

    void* file_ = nullptr;  // the temporary's handle while it is open
    std::wstring target_;
    std::wstring temporary_;
};

// The bytes in a file that takes the path's place. An empty string, or the system's reason.
std::string replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// One line for a write that failed with the system's reason.
std::string replacementFailure(const std::string& what, const std::string& path,
                               const std::string& reason);
