#include "os/files/output_destination.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

#include "os/process/plugin_loader.h"
#include "parts/text/printable.h"

namespace {

std::string systemMessage(int error) {
    return std::strerror(error);
}

// What to try when writing failed with the system's error number (0: not the system's).
std::string failureAdvice(int cause) {
    switch (cause) {
        case EMFILE:
            return "raise the limit of open files (ulimit -n)";
        case ENFILE:
            return "close other programs: the system has too many files open";
        case ENOMEM:
            return "close other programs to free memory";
        case EPIPE:
            return "keep the program that reads it running until the run ends";
        case ENOSPC:
        case EDQUOT:
            return "free some space on its disk (or in your quota), or name a file on another disk";
        case EFBIG:
            return "raise the file size limit (ulimit -f), or name a file on another disk";
        case EACCES:
        case EPERM:
            return "check that this user may still write it and its folder";
        case EROFS:
            return "name a file on a disk that can be written";
        case ENOENT:
            return "keep its folder until the run ends";
        default:
            return "check that its folder exists, is writable and has free space";
    }
}

// What to try when a path cannot be used at start: check it, unless the system ran out of
// open files or memory.
std::string pathAdvice(int error) {
    if (error == EMFILE || error == ENFILE || error == ENOMEM)
        return failureAdvice(error);
    return "check the path";
}

// "out/a.gif" gives "out", "/a.gif" gives "/" and "a.gif" gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    return path.substr(path.find_last_of('/') + 1);
}

bool mayAccess(const std::string& path, int mode) {
    // AT_EACCESS checks the effective user, the one that opening a file goes by; plain access
    // would check the real one. On false, errno holds the reason.
    return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

bool sameInode(const struct stat& a, const struct stat& b) {
    // An inode number is unique only within its device, so both must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isAt(const std::string& path, const struct stat& info) {
    struct stat there {};
    // stat follows links, so a link to the file matches too. A path that cannot be read matches
    // nothing.
    return stat(path.c_str(), &there) == 0 && sameInode(there, info);
}

// The program's own files: its binary and its libraries where the loader looks for them.
std::optional<OutputRefusal> ownFileRefusal(const struct stat& info) {
    if (isAt("/proc/self/exe", info))
        return OutputRefusal{"it is this program's own file", "name another file"};
    for (const std::string& folder : pluginFolders()) {
        for (const char* library : windowLibraryNames) {
            if (isAt(folder + "/" + library, info))
                return OutputRefusal{"it is this program's window library", "name another file"};
        }
        if (isAt(folder + "/" + audioLibraryName, info))
            return OutputRefusal{"it is this program's audio library", "name another file"};
    }
    return std::nullopt;
}

// Where a chain of links ends when its last name does not exist yet.
std::string endOfLinks(std::string path) {
    // The limit ends the walk even if links lead back to one another.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0)
            break;
        // readlink adds no terminating zero; its result is the only length there is.
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: /a/link pointing to b/c leads to
        // /a/b/c.
        if (target.front() != '/')
            target.insert(0, folderOf(path) + "/");
        path = target;
    }
    return path;
}

// The kernel's rule for links in shared folders (fs.protected_symlinks), kept whatever the
// system's setting: in a sticky folder that anyone may write, such as /tmp, a link is
// followed only when it is this user's or the folder owner's, since another user could
// point it at any file of this user's. Every link on the way is checked, as the kernel
// would meet it; the walk ends where a name does not exist yet.
std::optional<OutputRefusal> sharedLinkRefusal(const std::string& path) {
    std::string reached = path.front() == '/' ? "" : ".";  // no link in it
    std::string rest = path;
    for (int hop = 0; hop < 40;) {
        const std::size_t start = rest.find_first_not_of('/');
        if (start == std::string::npos)
            break;
        const std::size_t end = rest.find('/', start);
        const std::string name = rest.substr(start, end - start);
        rest = end == std::string::npos ? "" : rest.substr(end);
        std::string named = reached == "." ? "" : reached + "/";
        named += name;
        struct stat info {};
        if (lstat(named.c_str(), &info) != 0)
            break;
        if (!S_ISLNK(info.st_mode)) {
            reached = named;
            continue;
        }
        struct stat folder {};
        const std::string folderPath = reached.empty() ? "/" : reached;
        if (stat(folderPath.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
            (folder.st_mode & S_IWOTH) != 0 && info.st_uid != geteuid() &&
            info.st_uid != folder.st_uid) {
            return OutputRefusal{
                (named == path ? "it" : printable(named)) +
                    " is another user's link in a shared folder, which is not followed",
                "name the file it leads to, or a link of your own"};
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(named.c_str(), target.data(), target.size());
        if (length <= 0)
            break;
        target.resize(static_cast<std::size_t>(length));
        if (target.front() == '/')
            reached.clear();
        rest.insert(0, target);
        ++hop;
    }
    return std::nullopt;
}

// A new file, or the temporary one beside a file, is made in this folder.
std::optional<OutputRefusal> folderRefusal(const std::string& folder, const struct stat& info,
                                           int statError) {
    if (statError == ENOENT) {
        return OutputRefusal{"its folder " + printable(folder) + " does not exist",
                             "create the folder or name another path"};
    }
    if (statError != 0) {
        return OutputRefusal{printable(folder) + ": " + systemMessage(statError),
                             pathAdvice(statError)};
    }
    if (!S_ISDIR(info.st_mode))
        return OutputRefusal{printable(folder) + " is not a folder", "check the path"};
    if (!mayAccess(folder, W_OK | X_OK)) {
        return OutputRefusal{
            "cannot create a file in " + printable(folder) + ": " + systemMessage(errno),
            "name a file in a folder this user may write to"};
    }
    // The private folder the program's libraries are installed in.
    if (isAt(pluginFolders().back(), info)) {
        return OutputRefusal{"it is in this program's install folder " + printable(folder),
                             "name a file elsewhere"};
    }
    return std::nullopt;
}

// A file replaced by a new one stays the same file only if it is the runner's and has no
// other name: the new file is the runner's, and it takes one name's place.
std::optional<OutputRefusal> replacementRefusal(const struct stat& file,
                                                const struct stat& folder) {
    if (file.st_uid != geteuid()) {
        // With the sticky bit set, as on /tmp, a user who owns neither the file nor the folder may
        // not rename over it. Elsewhere the replacement could work but would change the owner,
        // hence the second reason.
        if ((folder.st_mode & S_ISVTX) != 0 && folder.st_uid != geteuid()) {
            return OutputRefusal{
                "it is another user's file in a shared folder, where only its owner may replace it",
                "name a file of your own"};
        }
        return OutputRefusal{
            "it is another user's file, and replacing it would make it this user's",
            "name a file of your own"};
    }
    // With three names, replacing one would leave the other two on the old contents.
    if (file.st_nlink > 1) {
        return OutputRefusal{"it has " + std::to_string(file.st_nlink) +
                                 " names (hard links), and replacing it would part them",
                             "name a file with a single name"};
    }
    return std::nullopt;
}

// The destinations checked at start, held for the run. A deque keeps their addresses.
std::deque<OutputDestination>& held() {
    static std::deque<OutputDestination> destinations;
    return destinations;
}

}  // namespace

// target_ starts as the path given and changes only when a file is to be replaced; a device or
// FIFO keeps it.
OutputDestination::OutputDestination(const std::string& path) : path_(path), target_(path) {
    plan();
}

OutputDestination::~OutputDestination() {
    if (folder_ >= 0)
        close(folder_);
}

OutputDestination::OutputDestination(OutputDestination&& other) noexcept
    : path_(std::move(other.path_)),
      refusal_(std::move(other.refusal_)),
      inPlace_(other.inPlace_),
      target_(std::move(other.target_)),
      folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)),
      device_(other.device_),
      inode_(other.inode_),
      exists_(other.exists_),
      characterDevice_(other.characterDevice_),
      fifo_(other.fifo_) {}

void OutputDestination::plan() {
    if (path_.empty() || path_.back() == '/') {
        refusal_ = OutputRefusal{"it names a folder", "name a file"};
        return;
    }
    if ((refusal_ = sharedLinkRefusal(path_)))
        return;
    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            planReplaced(endOfLinks(path_), nullptr);
        } else {
            const int error = errno;
            refusal_ = OutputRefusal{systemMessage(error), pathAdvice(error)};
        }
        return;
    }
    exists_ = true;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    characterDevice_ = S_ISCHR(info.st_mode);
    fifo_ = S_ISFIFO(info.st_mode);
    if (S_ISDIR(info.st_mode)) {
        struct stat link {};
        const bool viaLink = lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        refusal_ = OutputRefusal{viaLink ? "it is a link to a folder" : "it is a folder",
                                 "name a file inside it"};
    } else if (S_ISSOCK(info.st_mode)) {
        refusal_ = OutputRefusal{"it is a socket", "name a file, a device or a FIFO"};
    } else if (auto own = ownFileRefusal(info)) {
        refusal_ = std::move(own);
    } else if (!mayAccess(path_, W_OK)) {
        refusal_ = OutputRefusal{systemMessage(errno), "name a file this user may write"};
    } else if (!S_ISREG(info.st_mode)) {
        inPlace_ = true;
    } else if (char* resolved = realpath(path_.c_str(), nullptr)) {
        const std::string file = resolved;
        std::free(resolved);
        planReplaced(file, &info);
    } else {
        const int error = errno;
        refusal_ = OutputRefusal{systemMessage(error), pathAdvice(error)};
    }
}

// The file at this path, existing or not, is to be replaced: its folder is checked and
// held open.
void OutputDestination::planReplaced(const std::string& file, const struct stat* existing) {
    target_ = file;
    name_ = nameOf(file);
    const std::string folderPath = folderOf(file);
    struct stat folder {};
    const int statError = stat(folderPath.c_str(), &folder) == 0 ? 0 : errno;
    refusal_ = folderRefusal(folderPath, folder, statError);
    if (!refusal_ && existing != nullptr)
        refusal_ = replacementRefusal(*existing, folder);
    if (refusal_)
        return;
    folder_ = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat opened {};
    if (folder_ < 0 || fstat(folder_, &opened) != 0) {
        const int error = errno;
        refusal_ =
            OutputRefusal{printable(folderPath) + ": " + systemMessage(error), pathAdvice(error)};
        return;
    }
    if (existing == nullptr) {
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
    }
}

bool OutputDestination::sameFileAs(const OutputDestination& other) const {
    // An existing file's numbers and a new file's folder numbers mean different things, so the two
    // kinds are never compared.
    if (refusal_ || other.refusal_ || exists_ != other.exists_)
        return false;
    if (device_ != other.device_ || inode_ != other.inode_)
        return false;
    // Both new: the same name in the same folder. A character device (/dev/null) takes
    // both as it takes anything.
    return exists_ ? !characterDevice_ : name_ == other.name_;
}

std::optional<std::string> outputsRefusal(
    const std::vector<std::pair<std::string, std::string>>& outputs) {
    // Closes the folders of an earlier check and makes pointers from heldDestination invalid.
    held().clear();
    for (const auto& [what, path] : outputs) {
        const OutputDestination& destination = held().emplace_back(path);
        if (const auto& refusal = destination.refusal()) {
            return "cannot write " + what + " " + printable(path) + " (" + refusal->reason + "); " +
                   refusal->advice;
        }
        // Compares with the earlier destinations, leaving out the one just added. Each round adds
        // one, so held()[i] belongs to outputs[i].
        for (std::size_t i = 0; i + 1 < held().size(); ++i) {
            if (destination.sameFileAs(held()[i])) {
                return "cannot write " + what + " " + printable(path) +
                       " (it is the same file as " + outputs[i].first + " " +
                       printable(outputs[i].second) + "); name two different files";
            }
        }
    }
    return std::nullopt;
}

// Compares the text of the path: after a check of "a.gif", "./a.gif" gives null. The pointer holds
// until the next outputsRefusal.
const OutputDestination* heldDestination(const std::string& path) {
    for (const OutputDestination& destination : held()) {
        if (destination.path() == path)
            return &destination;
    }
    return nullptr;
}

std::string writeFailure(const std::string& what, const std::string& path,
                         const std::string& reason, int cause) {
    return "cannot write " + what + " " + printable(path) + " (" + reason + "); " +
           failureAdvice(cause);
}
