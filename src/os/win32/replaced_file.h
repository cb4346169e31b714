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

// Writes the bytes to a temporary file beside the path, then puts it in the path's place
// at once (ReplaceFileW keeps an existing file's attributes and security, MoveFileExW
// makes a new one): the path never holds part of a file. An empty string, or the
// system's reason.
std::string replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// One line for a write that failed with the system's reason.
std::string replacementFailure(const std::string& what, const std::string& path,
                               const std::string& reason);
