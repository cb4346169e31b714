#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Why writing to a path is refused, and what to try instead.
struct OutputRefusal {
    std::string reason;
    std::string advice;
};

// What writing to a path will do. Decided with stat alone, so it never blocks.
struct OutputPlan {
    std::string target;    // the path written: the one named, or where its links lead
    bool inPlace = false;  // a device or FIFO: opened and written into, never replaced
    std::optional<OutputRefusal> refusal;
};

// A regular file (new or existing, at the end of any links) is replaced atomically; a
// device or FIFO is written into; a folder, a socket, a file or folder the user may not
// write and the running program's own file are refused.
OutputPlan planOutput(const std::string& path);

// One line for a path refused at start, naming what would have been written there ("the
// snapshot"), or none when it can be written.
std::optional<std::string> outputRefusal(const std::string& what, const std::string& path);

// One line for a write that failed with the system's reason.
std::string writeFailure(const std::string& what, const std::string& path,
                         const std::string& reason);

// A file being written: a short temporary name beside the target, synced and renamed
// over it at the end, or the device itself. Until then the path keeps what it had, and a
// terminating signal's handler can remove the temporary file (removeUnfinishedOutput).
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // abandons a file not committed

    // Opens the path as planOutput decides now. An empty string, or why it cannot be.
    // Opening a FIFO waits for its reader.
    std::string open(const std::string& path);

    // Buffers bytes; false once writing has failed, and error() says why.
    bool write(const void* data, std::size_t size);
    const std::string& error() const { return error_; }

    // Writes what is buffered, syncs and puts the file at its path. An empty string, or
    // the system's message (the temporary file is then removed).
    std::string commit();

    // Closes and removes the temporary file; the path keeps what it had.
    void abandon();

  private:
    bool flush();
    void fail();

    int fd_ = -1;
    int slot_ = -1;  // where the temporary's name is kept for the signal handler
    bool inPlace_ = false;
    std::string target_;
    std::vector<unsigned char> buffer_;
    std::string error_;
};

// Removes the temporary files still being written. Only unlink: a signal handler may
// call it.
void removeUnfinishedOutput();

// The system's write, in a file of its own so that a test build can link a slow one.
ssize_t writeOutputBytes(int fd, const void* data, std::size_t size);
