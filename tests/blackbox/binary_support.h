#pragma once
// Running the built program as a user runs it, and reading what it wrote.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// How a run ended, with what it wrote to standard error (and to its output, where the run
// joins them): printed as "exit 2" or "signal 9" and then that text, so that a failed
// comparison with an exit status shows why.
struct Status {
    int exitCode = -1;  // -1 when a signal ended the run
    int signal = 0;
    std::string errors;
};

// The status a wait gave, decoded.
Status statusOf(int waitStatus, std::string errors);

inline bool operator==(const Status& status, int exitCode) {
    return status.signal == 0 && status.exitCode == exitCode;
}
std::ostream& operator<<(std::ostream& out, const Status& status);

struct Result {
    Status status;
    std::string out;  // standard output and error
};

// Runs a shell command, its standard error joined to its output.
Result shell(const std::string& command);

extern const std::string binary;

// The program with the arguments, standard input not a terminal; a run that hangs fails by
// its time limit rather than stopping the suite.
Result run(const std::string& arguments);

// The program with these arguments exactly, passed as they are with no shell between (a
// shell's command line could not hold the longest), standard input not a terminal.
Result runArguments(const std::vector<std::string>& arguments);

// A program started in the background with no input and its output discarded; what it
// writes to standard error is kept for its status.
struct Started {
    pid_t pid = -1;
    int errors = -1;  // an unnamed file
};
Started start(std::vector<std::string> arguments);

// Waits for a started program to end; its status, and what it used if asked.
Status finish(const Started& started, rusage* usage = nullptr);

// Waits, with a limit, until a thread of the process sleeps in the open of a FIFO, waiting
// for the other end; whether it does.
bool waitForFifoOpen(pid_t pid);

// Whether a started program ends within the seconds (a zombie, not reaped yet); else it
// is killed, so that the test goes on to say so.
bool endsWithin(const Started& started, int seconds);

// The names in a folder.
std::set<std::string> entries(const std::filesystem::path& folder);

// A file's bytes (none when it cannot be read), and a file made of these.
std::string contentOf(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// Whether the file is a snapshot: a 640 x 480 PNG of 16 colours.
bool isPicture(const std::string& path);

// A command's prefix that runs a program as a user who owns none of the test's files:
// nobody when the tests run as root, else the test's own user. Nobody may search folders
// it could not enter, so that a private TMPDIR above the test's folder does not stop it;
// it may write nothing.
std::string asOtherUser();

// The size of the largest output being written that the process has open in the folder
// (an unnamed file, or a named temporary ".qlx..." where there are none), or -1 when it
// has none.
long long unfinishedOutputSize(pid_t pid, const std::filesystem::path& folder);

// Waits, with a limit so that a fault fails the test, until the process writes an output
// of at least this size in the folder.
bool waitForUnfinished(pid_t pid, const std::filesystem::path& folder, long long size);

struct Picture {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> pixels;  // one index per pixel
    std::map<std::string, std::string> text;
};

// An empty picture when the file is not a PNG.
Picture readPng(const std::string& path);

// A fresh folder of the test's own under TMPDIR, so that suites running side by side on
// one machine never meet; removed after the test.
class Binary : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};
