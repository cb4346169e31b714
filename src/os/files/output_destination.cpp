/*
 * Decides before the run whether each output path can be written, and how. A destination ends up
 * refused with a reason and advice, written in place (a device or FIFO), or replaced by a new
 * file, in which case its folder is held open. outputsRefusal builds the destinations in order,
 * stops at the first problem and also rejects two paths that lead to one file. The destinations
 * stay in a static list, where heldDestination finds them by path.
 */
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
        if (isAt(folder + "/" + windowLibraryName, info))
            return OutputRefusal{"it is this program's window library", "name another file"};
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

// A new file, or the temporary one beside a file, is made in this folder.
std::optional<OutputRefusal> folderRefusal(const std::string& folder, const struct stat& info,
                                           int statError) {
    // The error is tested first because info is filled only when stat succeeded.
    if (statError == ENOENT) {
        return OutputRefusal{"its folder " + printable(folder) + " does not exist",
                             "create the folder or name another path"};
    }
    if (statError != 0)
        return OutputRefusal{printable(folder) + ": " + systemMessage(statError), "check the path"};
    if (!S_ISDIR(info.st_mode))
        return OutputRefusal{printable(folder) + " is not a folder", "check the path"};
    // Making a file takes write and search permission on the folder together.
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
      characterDevice_(other.characterDevice_) {}

// Leaves either a refusal, inPlace_, or an open folder_ with name_ set. The order of the tests
// decides which reason is given when several apply.
void OutputDestination::plan() {
    if (path_.empty() || path_.back() == '/') {
        refusal_ = OutputRefusal{"it names a folder", "name a file"};
        return;
    }
    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) {
        // A missing name may be a new file or a link whose target does not exist yet. The file is
        // then planned where the links end, and a missing folder is reported by the folder check.
        if (errno == ENOENT) {
            planReplaced(endOfLinks(path_), nullptr);
        } else {
            refusal_ = OutputRefusal{systemMessage(errno), "check the path"};
        }
        return;
    }
    exists_ = true;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    characterDevice_ = S_ISCHR(info.st_mode);
    if (S_ISDIR(info.st_mode)) {
        struct stat link {};
        // stat has already followed any link, so lstat is needed to tell which wording fits.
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
        // Replacing a device or FIFO would put an ordinary file in its place, so it is opened as
        // it is.
        inPlace_ = true;
    } else if (char* resolved = realpath(path_.c_str(), nullptr)) {
        // The path with its links resolved is used, so the file behind a link is replaced and the
        // link stays. realpath allocated the buffer, which is freed once copied.
        const std::string file = resolved;
        std::free(resolved);
        planReplaced(file, &info);
    } else {
        refusal_ = OutputRefusal{systemMessage(errno), "check the path"};
    }
}

// The file at this path, existing or not, is to be replaced: its folder is checked and
// held open.
void OutputDestination::planReplaced(const std::string& file, const struct stat* existing) {
    target_ = file;
    name_ = nameOf(file);
    const std::string folderPath = folderOf(file);
    struct stat folder {};
    // errno is saved at once, before another call can change it.
    const int statError = stat(folderPath.c_str(), &folder) == 0 ? 0 : errno;
    refusal_ = folderRefusal(folderPath, folder, statError);
    if (!refusal_ && existing != nullptr)
        refusal_ = replacementRefusal(*existing, folder);
    if (refusal_)
        return;
    // O_PATH needs no read permission on the folder, and the descriptor keeps to this folder even
    // if its path is renamed later. If fstat fails, the destructor still closes it.
    folder_ = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat opened {};
    if (folder_ < 0 || fstat(folder_, &opened) != 0) {
        refusal_ =
            OutputRefusal{printable(folderPath) + ": " + systemMessage(errno), "check the path"};
        return;
    }
    // A new file has no inode yet, so its folder's identity is kept and sameFileAs adds the name.
    // "a.gif" and "./a.gif" thus compare as the same.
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
                         const std::string& reason) {
    return "cannot write " + what + " " + printable(path) + " (" + reason +
           "); check that its folder exists, is writable and has free space";
}
