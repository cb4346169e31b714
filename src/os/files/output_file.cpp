#include "os/files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "devices/program_end.h"
#include "os/process/signal_registry.h"
#include "parts/text/printable.h"

namespace {

constexpr std::size_t bufferSize = std::size_t{64} * 1024;

// The named temporary files being written, kept where a signal handler can read them. A
// few slots, since a recording can still be open while the snapshot is written.
struct Unfinished {
    int folder;
    char name[NAME_MAX + 1];
};
constexpr int slotCount = 4;
Unfinished unfinished[slotCount];
volatile std::sig_atomic_t unfinishedUsed[slotCount];

// Whether an ending signal came, after which no open waits; the FIFO whose reader an open
// waits for, and the reader the signal's handler opened to end that wait: kept where the
// handler can reach them.
volatile std::sig_atomic_t waitsEnded = 0;
char waitedFifo[PATH_MAX];
volatile std::sig_atomic_t waitingForReader = 0;
volatile std::sig_atomic_t handlersReader = -1;

constexpr int inPlaceFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;

// The signal handlers remove the named temporaries left, and end the waits for a FIFO's
// reader at the first ending signal, which may come before any output is opened.
[[maybe_unused]] const bool signalStepsRegistered = [] {
    signalRegistry().addCleanUp(removeUnfinishedOutput);
    signalRegistry().addWaitEnd(endOutputWaits);
    return true;
}();

// Holds back every signal while a temporary name and its slot change together, so a
// handler never sees a name that is not ours and never ends the run between the two.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t saved_{};
};

std::string systemMessage(int error) {
    return std::strerror(error);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of the file replaced, or those of an ordinary new file.
mode_t modeFor(int folder, const std::string& name) {
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 0777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A name unlikely to be taken: ".qlx" and six letters from the clock, the process and a
// count of tries.
std::string temporaryName(unsigned attempt) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    auto mixed = static_cast<unsigned long long>(now.tv_nsec) ^
                 (static_cast<unsigned long long>(getpid()) << 20) ^
                 (attempt * 0x9E3779B97F4A7C15ULL);
    std::string name = ".qlx";
    for (int i = 0; i < 6; ++i, mixed /= sizeof letters - 1)
        name += letters[mixed % (sizeof letters - 1)];
    return name;
}

std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// A FIFO's open that never waits: a reader is already there, or it fails as interrupted.
int openIfRead(const std::string& path) {
    const int fd = ::open(path.c_str(), inPlaceFlags | O_NONBLOCK);
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else if (errno == ENXIO) {
        errno = EINTR;
    }
    return fd;
}

// Opens a device or FIFO for writing. A FIFO's open waits for its reader until an ending
// signal comes, whose handler ends the wait by a reader of its own that lets the open
// through, however the signal falls; after that only a reader already there is written to.
int openInPlace(const std::string& path, bool fifo) {
    const bool watched = fifo && path.size() < sizeof waitedFifo;
    if (watched) {
        const SignalsHeld held;
        std::memcpy(waitedFifo, path.c_str(), path.size() + 1);
        waitingForReader = 1;
    }
    errno = EINTR;
    int fd = watched && waitsEnded != 0 ? -1 : ::open(path.c_str(), inPlaceFlags);
    while (fd < 0 && errno == EINTR && waitsEnded == 0)
        fd = ::open(path.c_str(), inPlaceFlags);
    if (watched) {
        const int error = errno;
        bool woken = false;
        {
            const SignalsHeld held;
            waitingForReader = 0;
            if (handlersReader >= 0) {
                close(handlersReader);
                handlersReader = -1;
                woken = true;
            }
        }
        errno = error;
        // Let through by the handler's reader alone, the open is kept only if another
        // reader is there.
        if (woken && fd >= 0) {
            const int probe = openIfRead(path);
            if (probe >= 0) {
                close(probe);
            } else {
                close(fd);
                fd = -1;
            }
        }
        if (fd < 0 && errno == EINTR && waitsEnded != 0)
            fd = openIfRead(path);
    }
    return fd;
}

int takeSlot() {
    for (int slot = 0; slot < slotCount; ++slot) {
        if (unfinishedUsed[slot] == 0)
            return slot;
    }
    return -1;
}

}  // namespace

OutputFile::~OutputFile() {
    abandon();
}

std::string OutputFile::open(const std::string& path) {
    abandon();
    error_.clear();
    cause_ = 0;
    movedTo_.clear();
    interrupted_ = false;
    const OutputDestination* destination = heldDestination(path);
    std::optional<OutputDestination> planned;
    if (destination == nullptr)
        destination = &planned.emplace(path);
    if (destination->refusal())
        return error_ = destination->refusal()->reason;
    target_ = destination->target();
    inPlace_ = destination->inPlace();
    if (inPlace_) {
        fd_ = openInPlace(target_, destination->fifo());
        if (fd_ < 0) {
            interrupted_ = errno == EINTR;
            fail(errno);
            return error_;
        }
    } else {
        name_ = destination->name();
        folder_ = fcntl(destination->folder(), F_DUPFD_CLOEXEC, 0);
        if (folder_ < 0) {
            fail(errno);
            return error_;
        }
        const mode_t mode = modeFor(folder_, name_);
        fd_ = openUnnamedOutput(folder_);
        unnamed_ = fd_ >= 0;
        // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
        if (fd_ < 0 && (errno == EISDIR || errno == EOPNOTSUPP) && !openNamedTemporary(mode))
            return error_;
        if (fd_ < 0) {
            fail(errno);
            return error_;
        }
        fchmod(fd_, mode);  // as the file replaced, not the temporary's private mode
    }
    buffer_.reserve(bufferSize);
    return {};
}

bool OutputFile::openNamedTemporary(mode_t mode) {
    const SignalsHeld held;
    const int slot = takeSlot();
    if (slot < 0) {
        fail(EMFILE);
        return false;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(attempt);
        fd_ = openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            unfinished[slot].folder = folder_;
            std::memcpy(unfinished[slot].name, name.c_str(), name.size() + 1);
            unfinishedUsed[slot] = 1;
            slot_ = slot;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    fail(errno);
    return false;
}

// A file cannot be made or named in a folder that was removed, whatever the system says.
void OutputFile::fail(int error) {
    struct stat folder {};
    if (folder_ >= 0 && fstat(folder_, &folder) == 0 && folder.st_nlink == 0) {
        error_ = "its folder was removed during the run";
        cause_ = ENOENT;
    } else {
        error_ = systemMessage(error);
        cause_ = error;
    }
}

bool OutputFile::write(const void* data, std::size_t size) {
    if (!error_.empty())
        return false;
    if (fd_ < 0) {
        fail(EBADF);
        return false;
    }
    if (buffer_.size() + size > bufferSize && !flush())
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return buffer_.size() < bufferSize || flush();
}

bool OutputFile::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t written = writeOutputBytes(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            fail(written < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
    return true;
}

std::string OutputFile::commit() {
    if (fd_ < 0 && error_.empty())
        fail(EBADF);
    if (error_.empty() && flush() && fsync(fd_) != 0) {
        // A FIFO or a character device has nothing to sync.
        if (!(inPlace_ && (errno == EINVAL || errno == EROFS)))
            fail(errno);
    }
    if (error_.empty() && unnamed_)
        nameTemporary();
    if (fd_ >= 0 && close(std::exchange(fd_, -1)) != 0 && error_.empty())
        fail(errno);
    if (error_.empty() && !inPlace_)
        putInPlace();
    abandon();
    return error_;
}

// The unnamed file gets a temporary name in its folder, to be renamed over the target:
// a link cannot replace a file.
void OutputFile::nameTemporary() {
    const SignalsHeld held;
    const int slot = takeSlot();
    if (slot < 0) {
        fail(EMFILE);
        return;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(attempt);
        // Through /proc, as an unprivileged user may; without /proc, as a privileged one.
        int linked =
            linkat(AT_FDCWD, descriptorPath(fd_).c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT)
            linked = linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            unfinished[slot].folder = folder_;
            std::memcpy(unfinished[slot].name, name.c_str(), name.size() + 1);
            unfinishedUsed[slot] = 1;
            slot_ = slot;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    fail(errno);
}

void OutputFile::putInPlace() {
    {
        const SignalsHeld held;
        if (renameat(folder_, unfinished[slot_].name, folder_, name_.c_str()) != 0) {
            fail(errno);
            return;
        }
        unfinishedUsed[slot_] = 0;
        slot_ = -1;
    }
    // The rename is kept only once the folder is synced; a folder this user may not read
    // cannot be opened for it, and goes unsynced as before.
    const int sync = openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sync >= 0) {
        fsync(sync);
        close(sync);
    }
    noteWhereItWent();
}

void OutputFile::noteWhereItWent() {
    struct stat held {};
    struct stat named {};
    const std::string folder = folderOf(target_);
    if (fstat(folder_, &held) != 0 ||
        (stat(folder.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino)) {
        return;
    }
    std::string now(PATH_MAX, '\0');
    const ssize_t length = readlink(descriptorPath(folder_).c_str(), now.data(), now.size());
    now.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    movedTo_ = now.empty() ? name_ : now + "/" + name_;
}

void OutputFile::abandon() {
    if (fd_ >= 0)
        close(std::exchange(fd_, -1));
    if (slot_ >= 0) {
        const SignalsHeld held;
        unlinkat(unfinished[slot_].folder, unfinished[slot_].name, 0);
        unfinishedUsed[slot_] = 0;
        slot_ = -1;
    }
    if (folder_ >= 0)
        close(std::exchange(folder_, -1));
    unnamed_ = false;
    buffer_.clear();
}

void sayWhereItWent(const std::string& what, const std::string& path, const OutputFile& file) {
    if (!file.movedTo().empty()) {
        sayAtEnd(what + " " + printable(path) + " went to " + printable(file.movedTo()) +
                 ": its folder was moved during the run");
    }
}

void removeUnfinishedOutput() {
    for (int slot = 0; slot < slotCount; ++slot) {
        if (unfinishedUsed[slot] != 0) {
            unlinkat(unfinished[slot].folder, unfinished[slot].name, 0);
            unfinishedUsed[slot] = 0;
        }
    }
}

void endOutputWaits() {
    waitsEnded = 1;
    if (waitingForReader != 0 && handlersReader < 0)
        handlersReader = ::open(waitedFifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}
