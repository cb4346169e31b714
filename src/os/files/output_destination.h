#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Why writing to a path is refused, and what to try instead.
struct OutputRefusal {
    std::string reason;
    std::string advice;
};

// Where an output will go, decided with stat alone, so it never blocks. A regular file
// (new or existing, at the end of any links) is replaced in its folder, which is held open
// from then on, so that the file lands in the folder checked even if that folder is moved;
// a device or FIFO is written into. Refused: a folder, a socket, a file or folder the user
// may not write, a file that replacing would not keep as the same file (another user's,
// one with more than one name), the program's own files, and a path through another
// user's link in a shared folder.
class OutputDestination {
  public:
    explicit OutputDestination(const std::string& path);
    ~OutputDestination();
    OutputDestination(OutputDestination&& other) noexcept;
    OutputDestination& operator=(OutputDestination&&) = delete;
    OutputDestination(const OutputDestination&) = delete;
    OutputDestination& operator=(const OutputDestination&) = delete;

    const std::string& path() const { return path_; }
    const std::optional<OutputRefusal>& refusal() const { return refusal_; }

    // A device or FIFO: opened by path and written into, never replaced.
    bool inPlace() const { return inPlace_; }
    bool fifo() const { return fifo_; }
    // The path written: the one named, or where its links lead.
    const std::string& target() const { return target_; }
    // A file replaced: its folder, held open (O_PATH), and its name there.
    int folder() const { return folder_; }
    const std::string& name() const { return name_; }

    // Whether the two lead to one file (by device and inode), where both would write.
    bool sameFileAs(const OutputDestination& other) const;

  private:
    void plan();
    void planReplaced(const std::string& file, const struct stat* existing);

    std::string path_;
    std::optional<OutputRefusal> refusal_;
    bool inPlace_ = false;
    std::string target_;
    int folder_ = -1;
    std::string name_;
    dev_t device_ = 0;  // the existing file's, or for a new one its folder's
    ino_t inode_ = 0;
    bool exists_ = false;
    bool characterDevice_ = false;
    bool fifo_ = false;
};

// The run's outputs, each as what it is ("the snapshot") and its path, checked at start:
// one line naming the first that cannot be written (or two that are one file), or none.
// The destinations are held for the run; OutputFile::open finds them by path.
std::optional<std::string> outputsRefusal(
    const std::vector<std::pair<std::string, std::string>>& outputs);

// The destination held for a path by outputsRefusal, or null.
const OutputDestination* heldDestination(const std::string& path);

// One line for a write that failed: the reason, and advice that fits its cause (the
// system's error number, or 0 when the failure was not the system's).
std::string writeFailure(const std::string& what, const std::string& path,
                         const std::string& reason, int cause);
