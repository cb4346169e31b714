#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "os/files/output_destination.h"

// A file being written: on Linux an unnamed file (O_TMPFILE) in the destination's folder,
// or where the file system has none a short temporary name there; synced and put at its
// name at the end. Until then the path keeps what it had, and a kill or a crash leaves
// nothing behind (a named temporary file is removed by a terminating signal's handler,
// removeUnfinishedOutput). A device or FIFO is written into.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // abandons a file not committed

    // Opens the path at the destination held for it since start (heldDestination), or
    // as planned now. An empty string, or why it cannot be. Opening a FIFO waits for its
    // reader, but not once an ending signal came (endOutputWaits): then the open fails as
    // interrupted() unless a reader is already there.
    std::string open(const std::string& path);
    bool interrupted() const { return interrupted_; }

    // Buffers bytes; false once writing has failed, and error() says why: the system's
    // reason, or that the folder was removed. cause() is the system's error number behind
    // it (ENOENT for the folder), or 0.
    bool write(const void* data, std::size_t size);
    const std::string& error() const { return error_; }
    int cause() const { return cause_; }

    // Writes what is buffered, syncs and puts the file at its name. An empty string, or
    // the system's message (the unfinished file is then dropped).
    std::string commit();

    // After a commit: where the file went when its folder was no longer at the path
    // checked at start (moved, or replaced by another); else empty.
    const std::string& movedTo() const { return movedTo_; }

    // Closes and drops the unfinished file; the path keeps what it had.
    void abandon();

  private:
    void fail(int error);
    bool flush();
    bool openNamedTemporary(mode_t mode);
    void nameTemporary();
    void putInPlace();
    void noteWhereItWent();

    int fd_ = -1;
    int folder_ = -1;  // the destination's folder (O_PATH), for a file replaced
    bool unnamed_ = false;
    int slot_ = -1;  // where the temporary's name is kept for the signal handler
    bool inPlace_ = false;
    bool interrupted_ = false;
    std::string target_;
    std::string name_;
    std::vector<unsigned char> buffer_;
    std::string error_;
    int cause_ = 0;
    std::string movedTo_;
};

// After a commit, a line for the run's end when the file went elsewhere than its path.
void sayWhereItWent(const std::string& what, const std::string& path, const OutputFile& file);

// Removes the named temporary files still being written. Only unlinkat: a signal handler
// may call it.
void removeUnfinishedOutput();

// An ending signal came: no open of an output waits from now on, and one waiting for a
// FIFO's reader ends, wherever the signal falls (the FIFO is opened for reading to let it
// through). Only open: a signal handler calls it.
void endOutputWaits();

// The system's write, in a file of its own so that a test build can link a slow one.
ssize_t writeOutputBytes(int fd, const void* data, std::size_t size);

// An unnamed file in the folder (O_TMPFILE), or -1 and errno; in a file of its own so that
// a test build can link one for a file system without them.
int openUnnamedOutput(int folder);
