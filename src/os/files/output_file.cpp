#include "os/files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "parts/text/printable.h"

namespace {

constexpr std::size_t bufferSize = std::size_t{64} * 1024;

// The temporary files being written, kept where a signal handler can read them. A few
// slots, since a recording can still be open while the snapshot is written.
constexpr int slotCount = 4;
char unfinishedPaths[slotCount][PATH_MAX];
volatile std::sig_atomic_t unfinishedUsed[slotCount];

// Holds back the terminating signals while a temporary file and its slot change
// together, so the handler never sees a name that is not ours.
class TerminatingSignalsHeld {
  public:
    TerminatingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &saved_);
    }
    ~TerminatingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
    TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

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

bool mayAccess(const std::string& path, int mode) {
    return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

bool isProgramFile(const struct stat& info) {
    struct stat program {};
    return stat("/proc/self/exe", &program) == 0 && program.st_dev == info.st_dev &&
           program.st_ino == info.st_ino;
}

// Where a chain of links ends when its last name does not exist yet.
std::string endOfLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0)
            break;
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/')
            target.insert(0, folderOf(path) + "/");
        path = target;
    }
    return path;
}

// A new file, or the temporary one beside a file, is made in this folder.
std::optional<OutputRefusal> folderRefusal(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return OutputRefusal{"its folder " + printable(folder) + " does not exist",
                                 "create the folder or name another path"};
        }
        return OutputRefusal{printable(folder) + ": " + systemMessage(errno), "check the path"};
    }
    if (!S_ISDIR(info.st_mode))
        return OutputRefusal{printable(folder) + " is not a folder", "check the path"};
    if (!mayAccess(folder, W_OK | X_OK)) {
        return OutputRefusal{
            "cannot create a file in " + printable(folder) + ": " + systemMessage(errno),
            "name a file in a folder this user may write to"};
    }
    return std::nullopt;
}

// The permissions of the file replaced, or those of an ordinary new file.
mode_t modeFor(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 0777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

OutputPlan planOutput(const std::string& path) {
    OutputPlan plan{path, false, std::nullopt};
    if (path.empty() || path.back() == '/') {
        plan.refusal = OutputRefusal{"it names a folder", "name a file"};
        return plan;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            plan.target = endOfLinks(path);
            plan.refusal = folderRefusal(folderOf(plan.target));
        } else {
            plan.refusal = OutputRefusal{systemMessage(errno), "check the path"};
        }
        return plan;
    }
    if (S_ISDIR(info.st_mode)) {
        struct stat link {};
        const bool viaLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        plan.refusal = OutputRefusal{viaLink ? "it is a link to a folder" : "it is a folder",
                                     "name a file inside it"};
    } else if (S_ISSOCK(info.st_mode)) {
        plan.refusal = OutputRefusal{"it is a socket", "name a file, a device or a FIFO"};
    } else if (isProgramFile(info)) {
        plan.refusal = OutputRefusal{"it is this program's own file", "name another file"};
    } else if (!mayAccess(path, W_OK)) {
        plan.refusal = OutputRefusal{systemMessage(errno), "name a file this user may write"};
    } else if (!S_ISREG(info.st_mode)) {
        plan.inPlace = true;
    } else if (char* resolved = realpath(path.c_str(), nullptr)) {
        plan.target = resolved;
        std::free(resolved);
        plan.refusal = folderRefusal(folderOf(plan.target));
    } else {
        plan.refusal = OutputRefusal{systemMessage(errno), "check the path"};
    }
    return plan;
}

std::optional<std::string> outputRefusal(const std::string& what, const std::string& path) {
    const OutputPlan plan = planOutput(path);
    if (!plan.refusal)
        return std::nullopt;
    return "cannot write " + what + " " + printable(path) + " (" + plan.refusal->reason + "); " +
           plan.refusal->advice;
}

std::string writeFailure(const std::string& what, const std::string& path,
                         const std::string& reason) {
    return "cannot write " + what + " " + printable(path) + " (" + reason +
           "); check that its folder exists, is writable and has free space";
}

OutputFile::~OutputFile() {
    abandon();
}

std::string OutputFile::open(const std::string& path) {
    abandon();
    error_.clear();
    const OutputPlan plan = planOutput(path);
    if (plan.refusal)
        return error_ = plan.refusal->reason;
    // Past the file size limit a write then fails with "File too large" instead of the
    // signal ending the process with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    target_ = plan.target;
    inPlace_ = plan.inPlace;
    if (inPlace_) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            return error_ = systemMessage(errno);
    } else {
        const std::string temporary = folderOf(target_) + "/.qlxXXXXXX";
        if (temporary.size() >= PATH_MAX)
            return error_ = systemMessage(ENAMETOOLONG);
        const TerminatingSignalsHeld held;
        int slot = 0;
        while (slot < slotCount && unfinishedUsed[slot] != 0)
            ++slot;
        if (slot == slotCount)
            return error_ = systemMessage(EMFILE);
        std::memcpy(unfinishedPaths[slot], temporary.c_str(), temporary.size() + 1);
        fd_ = mkostemp(unfinishedPaths[slot], O_CLOEXEC);
        if (fd_ < 0)
            return error_ = systemMessage(errno);
        unfinishedUsed[slot] = 1;
        slot_ = slot;
        fchmod(fd_, modeFor(target_));  // as the file replaced, not mkstemp's private mode
    }
    buffer_.reserve(bufferSize);
    return {};
}

bool OutputFile::write(const void* data, std::size_t size) {
    if (!error_.empty())
        return false;
    if (fd_ < 0) {
        error_ = systemMessage(EBADF);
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
            error_ = systemMessage(written < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
    return true;
}

std::string OutputFile::commit() {
    if (fd_ < 0 && error_.empty())
        error_ = systemMessage(EBADF);
    if (error_.empty() && flush() && fsync(fd_) != 0) {
        // A FIFO or a character device has nothing to sync.
        if (!(inPlace_ && (errno == EINVAL || errno == EROFS)))
            error_ = systemMessage(errno);
    }
    if (fd_ >= 0 && close(std::exchange(fd_, -1)) != 0 && error_.empty())
        error_ = systemMessage(errno);
    if (error_.empty() && !inPlace_) {
        const TerminatingSignalsHeld held;
        if (std::rename(unfinishedPaths[slot_], target_.c_str()) == 0) {
            unfinishedUsed[slot_] = 0;
            slot_ = -1;
        } else {
            error_ = systemMessage(errno);
        }
    }
    if (error_.empty() && !inPlace_)
        syncFolder(folderOf(target_));
    abandon();
    return error_;
}

void OutputFile::abandon() {
    if (fd_ >= 0)
        close(std::exchange(fd_, -1));
    if (slot_ >= 0) {
        const TerminatingSignalsHeld held;
        unlink(unfinishedPaths[slot_]);
        unfinishedUsed[slot_] = 0;
        slot_ = -1;
    }
    buffer_.clear();
}

void removeUnfinishedOutput() {
    for (int slot = 0; slot < slotCount; ++slot) {
        if (unfinishedUsed[slot] != 0) {
            unlink(unfinishedPaths[slot]);
            unfinishedUsed[slot] = 0;
        }
    }
}
