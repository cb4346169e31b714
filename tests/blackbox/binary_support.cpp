/*
 * Runs programs as child processes, collects what they write and how they end, and reads back the
 * files they leave. There are two ways to run: shell() reads a pipe from a command line, and
 * spawn() passes the arguments directly and collects text in a memory file. Both decode the ending
 * with statusOf(). A Started holds a process and a descriptor until finish() reaps the one and
 * closes the other; the polling helpers used in between read /proc and reap nothing. The Binary
 * fixture puts each test's files in a folder of its own.
 */
#include "blackbox/binary_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

// The fields exclude each other: a wait status of 512 gives exit code 2 with signal 0, and 9 gives
// signal 9 with the exit code left at -1. A status that is neither keeps both defaults, which
// prints as "not run".
Status statusOf(int waitStatus, std::string errors) {
    Status status;
    if (WIFEXITED(waitStatus))
        status.exitCode = WEXITSTATUS(waitStatus);
    else if (WIFSIGNALED(waitStatus))
        status.signal = WTERMSIG(waitStatus);
    status.errors = std::move(errors);
    return status;
}

std::ostream& operator<<(std::ostream& out, const Status& status) {
    if (status.signal != 0)
        out << "signal " << status.signal;
    else if (status.exitCode >= 0)
        out << "exit " << status.exitCode;
    else
        out << "not run";
    // The end of a long report is the part that says what went wrong.
    constexpr std::size_t shown = 2000;
    const std::string& errors = status.errors;
    if (!errors.empty()) {
        out << ", it wrote:\n"
            << (errors.size() > shown ? "..." + errors.substr(errors.size() - shown) : errors);
    }
    return out;
}

// The redirection is appended as text, so in a list such as "a && b" it covers b only.
Result shell(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> chunk{};
    // The pipe is drained to its end before pclose, since a command with much to say would
    // otherwise block on a full pipe or lose its reader.
    while (const std::size_t n = fread(chunk.data(), 1, chunk.size(), pipe))
        out.append(chunk.data(), n);
    const int waitStatus = pclose(pipe);
    return {statusOf(waitStatus, out), out};
}

const std::string binary = QUELIX_BINARY;

// A machine without a sound server has no audio device: runs that sound a tone write their
// samples to nothing in real time, unless a test names another file.
const bool audioDriverChosen = setenv("QUELIX_AUDIOFILE", "/dev/null", 0) == 0;

// The arguments become part of a shell line, so the caller quotes whatever the shell must not
// split or expand. At the time limit, timeout itself exits with 124.
Result run(const std::string& arguments) {
    return shell("timeout 60 " + binary + " " + arguments + " </dev/null");
}

namespace {

// Starts a program with no input; its standard error, and its output too when joined,
// go to an unnamed file of its own. It gets every signal's default and none blocked,
// whatever the suite was started with (a runner under nohup ignores SIGHUP).
Started spawn(std::vector<std::string> arguments, bool outputJoined) {
    // These pointers lead into the strings of the by-value parameter, which must stay unchanged
    // until the spawn has returned.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    Started started;
    // The child needs only the copies made at 1 and 2, which lose the close-on-exec flag; the
    // original number closes at exec.
    started.errors = memfd_create("errors", MFD_CLOEXEC);
    if (started.errors < 0)
        return started;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (outputJoined)
        posix_spawn_file_actions_adddup2(&files, started.errors, 1);
    else
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    // When joined, 1 and 2 share one file offset, so output and errors follow each other instead
    // of overwriting.
    posix_spawn_file_actions_adddup2(&files, started.errors, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // Without these flags the two signal sets above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The name is looked up in PATH, which is how a bare "timeout" is found. Failure comes back as
    // the return value.
    if (posix_spawnp(&started.pid, argv[0], &files, &attributes, argv.data(), environ) != 0)
        started.pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return started;
}

std::string contentOf(int fd) {
    std::string content;
    std::array<char, 4096> chunk{};
    ssize_t n = 0;
    // The child wrote through the same open file, so the offset stands at the end of its text.
    // Moving it also moves the child's, hence finish() reads only after the child has ended.
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, chunk.data(), chunk.size())) > 0)
        content.append(chunk.data(), static_cast<std::size_t>(n));
    return content;
}

}  // namespace

Started start(std::vector<std::string> arguments) {
    return spawn(std::move(arguments), false);
}

// Call it once for each Started: the caller's copy keeps its numbers after the process is reaped
// and the descriptor closed. The wait has no limit of its own.
Status finish(const Started& started, rusage* usage) {
    int waitStatus = 0;
    Status status;
    // The test on pid matters because wait4 with -1 would reap any child of the suite.
    if (started.pid > 0 && wait4(started.pid, &waitStatus, 0, usage) == started.pid)
        status = statusOf(waitStatus, contentOf(started.errors));
    else
        status.errors = started.pid > 0 ? std::strerror(errno) : "the program could not be started";
    if (started.errors >= 0)
        close(started.errors);
    return status;
}

bool waitForFifoOpen(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    // 2000 tries of 5 ms make a limit of about 10 seconds. A process that is gone gives an empty
    // listing, so it too ends in false.
    for (int tries = 0; tries < 2000; ++tries) {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            // The kernel's name for that wait, older and newer.
            const std::string wchan = contentOf((task.path() / "wchan").string());
            if (wchan == "wait_for_partner" || wchan == "fifo_open")
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool endsWithin(const Started& started, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string stat = contentOf("/proc/" + std::to_string(started.pid) + "/stat");
        // The program's name stands in parentheses and may itself contain ") ", so the last one is
        // sought: in "42 (a) b) Z 1" the state is the Z. A missing stat file counts as ended.
        const std::size_t state = stat.rfind(") ");
        if (state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The killed process still has to be reaped by finish(), which then reports signal 9.
    kill(started.pid, SIGKILL);
    return false;
}

Result runArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"timeout", "60", binary};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const Status status = finish(spawn(std::move(command), true));
    // The output was joined, so the status's error text is the whole output and fills both fields.
    return {status, status.errors};
}

std::set<std::string> entries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // Hidden names are listed too, so a leftover temporary file shows up in a comparison.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Reading to the end, not by file size, also works for /proc files, which report a size of 0.
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

bool isPicture(const std::string& path) {
    const Picture p = readPng(path);
    return p.width == 640 && p.height == 480 && p.palette.size() == 16;
}

std::string asOtherUser() {
    // An ambient capability must be inheritable as well, hence both options; it lets the other
    // user read and search but not write.
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups "
                            "--inh-caps=+dac_read_search --ambient-caps=+dac_read_search"
                          : "";
}

long long unfinishedOutputSize(pid_t pid, const std::filesystem::path& folder) {
    long long largest = -1;
    std::error_code error;
    const std::string prefix = folder.string() + "/";
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string name = std::filesystem::read_symlink(entry.path(), error).string();
        struct stat info {};
        const bool named = name.rfind(prefix + ".qlx", 0) == 0;
        // stat follows the /proc link to the open file itself, so it works for a file with no
        // name, whose link count is 0. A finished file under its final name has a link and no
        // ".qlx" prefix, so it is passed over.
        if (name.rfind(prefix, 0) == 0 && stat(entry.path().c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && (info.st_nlink == 0 || named)) {
            largest = std::max(largest, static_cast<long long>(info.st_size));
        }
    }
    return largest;
}

bool waitForUnfinished(pid_t pid, const std::filesystem::path& folder, long long size) {
    // The limit is about 30 seconds, 6000 tries of 5 ms. A size of 0 is met as soon as such a file
    // is open, even while empty.
    for (int tries = 0; tries < 6000; ++tries) {
        if (unfinishedOutputSize(pid, folder) >= size)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

Picture readPng(const std::string& path) {
    Picture picture;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero value, which skips the block and
    // goes on to the cleanup below.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        picture.width = png_get_image_width(png, info);
        picture.height = png_get_image_height(png, info);
        picture.bitDepth = png_get_bit_depth(png, info);
        picture.colorType = png_get_color_type(png, info);
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        // Without a palette the pointer stays null and the count 0, which makes an empty range.
        picture.palette.assign(colors, colors + count);
        // Gives each pixel its own byte: at 4 bits, a row of 640 pixels would otherwise fill only
        // 320 bytes. It must come before the rows are read.
        png_set_packing(png);
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        for (std::uint32_t y = 0; y < picture.height; ++y)
            png_read_row(png, &picture.pixels[y * picture.width], nullptr);
        // Reads the chunks after the image, so that text stored there is found too.
        png_read_end(png, info);
        png_textp chunks = nullptr;
        const int chunkCount = png_get_text(png, info, &chunks, nullptr);
        for (int i = 0; i < chunkCount; ++i)
            picture.text[chunks[i].key] = chunks[i].text;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return picture;
}

void Binary::SetUp() {
    // The test's name, with any '/' of a parameterised test made a plain character.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A '/' would make the rest of the name a folder that does not exist, and mkdtemp would fail.
    std::replace(name.begin(), name.end(), '/', '-');
    std::string folder =
        (std::filesystem::temp_directory_path() / ("quelix-" + name + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr) << folder << ": " << std::strerror(errno);
    // Set only once the folder exists, and mkdtemp has by then put the real name in place of the
    // X's. After a failure it stays empty and TearDown() removes nothing.
    dir_ = folder;
}

void Binary::TearDown() {
    if (!dir_.empty())
        std::filesystem::remove_all(dir_);
}
