// Where the snapshot goes: each kind of path, devices, and a signal while it is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "blackbox/binary_support.h"

namespace {

// The outcome at each kind of snapshot destination, from a copy of the program so that
// the copy itself can be one of them.
class SnapshotDestination : public Binary {
  protected:
    void SetUp() override {
        Binary::SetUp();
        std::filesystem::create_directories(dir_ / "bin");
        program_ = dir_ / "bin" / "quelix";
        std::filesystem::copy_file(binary, program_);
        for (const auto& folder : {dir_, dir_ / "bin"})
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
    }
    void TearDown() override {
        if (reader_.joinable())
            reader_.join();
        Binary::TearDown();
    }

    // A short run writing its snapshot to path, under a wrapper (a limit, another user).
    Result runTo(const std::string& path, const std::string& wrapper = "") const {
        return shell("timeout 60 " + wrapper + " " + program_.string() +
                     " --headless --seed 1 --frames 10 --snapshot '" + path + "' </dev/null");
    }

    std::string at(const std::string& name) const { return (folder_ / name).string(); }

    // Reads a FIFO to its end on a thread, as a program at its other end would.
    void readFifo(const std::string& fifo) {
        reader_ = std::thread([this, fifo] {
            const int fd = open(fifo.c_str(), O_RDONLY);
            std::array<char, 4096> chunk{};
            ssize_t n = 0;
            while (fd >= 0 && (n = read(fd, chunk.data(), chunk.size())) > 0)
                received_.append(chunk.data(), static_cast<std::size_t>(n));
            close(fd);
        });
    }
    // Lets the reader end even if the program never opened the FIFO.
    void finishReading(const std::string& fifo) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
        reader_.join();
    }

    std::filesystem::path program_;
    std::filesystem::path folder_;  // the folder of the row being run
    std::thread reader_;
    std::string received_;
};

TEST_F(SnapshotDestination, EachKindOfPathGetsItsOutcomeAndNoTemporaryFileRemains) {
    namespace fs = std::filesystem;
    const std::string oldContent = "not a picture\n";
    const std::string longName = std::string(251, 'n') + ".png";
    // A link to target.png, with the file there or not.
    const auto linkToTarget = [&](bool targetThere) {
        return [&, targetThere] {
            if (targetThere)
                writeFile(at("target.png"), oldContent);
            fs::create_symlink("target.png", at("link.png"));
            return at("link.png");
        };
    };
    const auto linkKeptTargetWritten = [&] {
        EXPECT_EQ(fs::read_symlink(at("link.png")), "target.png");
        EXPECT_TRUE(isPicture(at("target.png")));
    };
    const struct {
        std::string name;
        std::function<std::string()> prepare;  // makes the destination, gives its path
        std::string wrapper;
        int status;
        std::string message;  // in the one line of a refusal or failure
        std::set<std::string> left;
        std::function<void()> check;
    } cases[] = {
        {"new file",
         [&] { return at("out.png"); },
         "",
         0,
         "",
         {"out.png"},
         [&] { EXPECT_TRUE(isPicture(at("out.png"))); }},
        {"existing file, replaced with its permissions",
         [&] {
             writeFile(at("out.png"), oldContent);
             fs::permissions(at("out.png"), fs::perms(0640));
             return at("out.png");
         },
         "",
         0,
         "",
         {"out.png"},
         [&] {
             EXPECT_TRUE(isPicture(at("out.png")));
             EXPECT_EQ(fs::status(at("out.png")).permissions(), fs::perms(0640));
         }},
        {"name of 255 bytes",
         [&] { return at(longName); },
         "",
         0,
         "",
         {longName},
         [&] { EXPECT_TRUE(isPicture(at(longName))); }},
        {"link to a file: the link kept, the file replaced",
         linkToTarget(true),
         "",
         0,
         "",
         {"link.png", "target.png"},
         linkKeptTargetWritten},
        {"link to a file not there yet: made beside the link",
         linkToTarget(false),
         "",
         0,
         "",
         {"link.png", "target.png"},
         linkKeptTargetWritten},
        {"FIFO read by another program",
         [&] {
             mkfifo(at("pipe.png").c_str(), 0644);
             readFifo(at("pipe.png"));
             return at("pipe.png");
         },
         "",
         0,
         "",
         {"pipe.png"},
         [&] {
             finishReading(at("pipe.png"));
             EXPECT_TRUE(fs::is_fifo(at("pipe.png")));
             writeFile(path("received.png"), received_);
             EXPECT_TRUE(isPicture(path("received.png")));
         }},
        {"folder",
         [&] {
             fs::create_directory(at("folder"));
             return at("folder");
         },
         "",
         1,
         "(it is a folder)",
         {"folder"},
         [&] { EXPECT_TRUE(fs::is_empty(at("folder"))); }},
        {"link to a folder",
         [&] {
             fs::create_directory(at("folder"));
             fs::create_symlink("folder", at("link"));
             return at("link");
         },
         "",
         1,
         "(it is a link to a folder)",
         {"folder", "link"},
         [&] {
             EXPECT_TRUE(fs::is_symlink(at("link")));
             EXPECT_TRUE(fs::is_empty(at("folder")));
         }},
        {"missing folder",
         [&] { return at("missing/out.png"); },
         "",
         1,
         "/row/missing does not exist)",
         {},
         [] {}},
        {"the program's own file",
         [&] { return program_.string(); },
         "",
         1,
         "(it is this program's own file)",
         {},
         [&] { EXPECT_EQ(contentOf(program_.string()), contentOf(binary)); }},
        {"read-only file of another user",
         [&] {
             writeFile(at("theirs.png"), oldContent);
             fs::permissions(at("theirs.png"), fs::perms(0444));
             fs::permissions(folder_, fs::perms(0777));  // so it could be renamed over
             return at("theirs.png");
         },
         asOtherUser(),
         1,
         "(Permission denied)",
         {"theirs.png"},
         [&] { EXPECT_EQ(contentOf(at("theirs.png")), oldContent); }},
        {"new file in a folder another user may not write",
         [&] {
             fs::create_directory(at("locked"));
             fs::permissions(at("locked"), fs::perms(0555));
             return at("locked/out.png");
         },
         asOtherUser(),
         1,
         "/row/locked: Permission denied)",
         {"locked"},
         [&] { EXPECT_TRUE(fs::is_empty(at("locked"))); }},
        // A file size limit makes the write fail as a full disk would.
        {"file size limit",
         [&] { return at("out.png"); },
         "sh -c 'ulimit -f 1; exec \"$0\" \"$@\"'",
         1,
         "(File too large); raise the file size limit (ulimit -f)",
         {},
         [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_ = dir_ / "row";
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        const std::string destination = c.prepare();
        const Result r = runTo(destination, c.wrapper);
        EXPECT_EQ(r.status, c.status) << r.out;
        if (c.status != 0) {
            // One line, and nothing drawn or shown before it.
            EXPECT_EQ(r.out.rfind("quelix: cannot write the snapshot " + destination + " (", 0), 0U)
                << r.out;
            EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        }
        EXPECT_EQ(entries(folder_), c.left);
        c.check();
    }
}

// The kernel's guard for links in shared folders turned off while a test runs, where it
// can be, so that what is seen is the program's own rule; put back after.
class KernelLinkGuardOff {
  public:
    KernelLinkGuardOff() : saved_(contentOf(setting)) {
        if (saved_ == "0\n" || saved_.empty())
            return;
        std::ofstream(setting) << "0\n";
        changed_ = contentOf(setting) == "0\n";
    }
    ~KernelLinkGuardOff() {
        if (changed_)
            std::ofstream(setting) << saved_;
    }
    KernelLinkGuardOff(const KernelLinkGuardOff&) = delete;
    KernelLinkGuardOff& operator=(const KernelLinkGuardOff&) = delete;
    bool off() const { return saved_ == "0\n" || changed_; }

  private:
    static constexpr const char* setting = "/proc/sys/fs/protected_symlinks";
    std::string saved_;
    bool changed_ = false;
};

// In a sticky folder anyone may write (as /tmp), a link is followed only when it is the
// runner's or the folder owner's: another user's link, at the end of the path or on the
// way, is refused at start and the file it leads to is left alone. The runs are by root
// (the victim a link would lead to) and by nobody, who owns a link and a file of its own.
TEST_F(SnapshotDestination, ALinkInASharedFolderIsFollowedOnlyWhenItsOwnerIsTrusted) {
    namespace fs = std::filesystem;
    const KernelLinkGuardOff guard;
    if (!guard.off())
        GTEST_SKIP() << "fs.protected_symlinks is on and cannot be turned off here, so the "
                        "kernel itself would refuse these links";
    const bool root = geteuid() == 0;
    const uid_t other = root ? 65534 : geteuid();  // the runner's own when not root
    const std::string old = "what was there\n";
    const fs::path victims = dir_ / "victims";  // root's: what another user's link aims at
    const fs::path theirs = dir_ / "theirs";    // the other user's own folder
    const std::string victim = (victims / "v.png").string();
    const std::string own = (theirs / "own.png").string();
    folder_ = dir_ / "row";  // shared: sticky, and anyone may write in it
    const auto linkOf = [&](const fs::path& target, const std::string& name, uid_t owner) {
        fs::create_symlink(target, at(name));
        EXPECT_EQ(lchown(at(name).c_str(), owner, owner), 0);
        return at(name);
    };
    const struct {
        std::string what;
        std::function<std::string()> prepare;  // makes the link, gives the path
        bool byRoot;                           // else by the other user
        std::string refusal;                   // after the "(": empty when followed
    } cases[] = {
        {"another user's link to root's file", [&] { return linkOf(victim, "x.png", other); }, true,
         "it is another user's link in a shared folder, which is not followed); name the "
         "file it leads to, or a link of your own"},
        {"another user's link to root's folder, on the way",
         [&] { return linkOf(victims, "dir", other) + "/new.png"; }, true,
         at("dir") + " is another user's link in a shared folder, which is not followed)"},
        {"the runner's own link", [&] { return linkOf(own, "mine.png", other); }, false, ""},
        {"the folder owner's link", [&] { return linkOf(own, "owners.png", geteuid()); }, false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && (c.byRoot || c.what == "the folder owner's link")) {
            std::cout << "skipped '" << c.what << "': only root can make another user's link\n";
            continue;
        }
        for (const fs::path& folder : {folder_, victims, theirs}) {
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        fs::permissions(folder_, fs::perms(01777));
        writeFile(victim, old);
        writeFile(own, old);
        EXPECT_EQ(chown(theirs.c_str(), other, other), 0);
        EXPECT_EQ(chown(own.c_str(), other, other), 0);
        const std::string destination = c.prepare();
        const Result r = runTo(destination, c.byRoot ? "" : asOtherUser());
        EXPECT_EQ(contentOf(victim), old);
        EXPECT_EQ(entries(victims), std::set<std::string>{"v.png"});
        if (c.refusal.empty()) {
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_TRUE(isPicture(own));
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(
            r.out.rfind("quelix: cannot write the snapshot " + destination + " (" + c.refusal, 0),
            0U)
            << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// A FIFO whose reader is there still gets the snapshot when a signal ends the run: the
// end stops only waits for a reader that is not there.
TEST_F(SnapshotDestination, AFifoWithItsReaderGetsTheSnapshotWhenASignalEndsTheRun) {
    folder_ = dir_ / "row";
    std::filesystem::create_directory(folder_);
    ASSERT_EQ(mkfifo(at("pipe.png").c_str(), 0644), 0);
    readFifo(at("pipe.png"));
    EXPECT_TRUE(waitForFifoOpen(getpid()));  // the reader is there before the end
    const Started run = start({program_.string(), "--headless", "--snapshot", at("pipe.png"),
                               "--record", at("r.gif"), "/L8"});
    ASSERT_GT(run.pid, 0);
    EXPECT_TRUE(waitForUnfinished(run.pid, folder_, 1));  // drawing, its signals handled
    kill(run.pid, SIGTERM);
    EXPECT_EQ(finish(run), 128 + SIGTERM);
    finishReading(at("pipe.png"));
    writeFile(path("received.png"), received_);
    EXPECT_TRUE(isPicture(path("received.png")));
}

// Device nodes of the test's own with the numbers of /dev/null and /dev/full: as root,
// the system's nodes are never pointed at.
TEST_F(SnapshotDestination, ADeviceIsWrittenIntoNotReplaced) {
    const struct {
        std::string name;
        unsigned minor;
        int status;
        std::string message;
    } cases[] = {
        {"null", 3, 0, ""},
        {"full", 7, 1, "quelix: cannot write the snapshot "},
    };
    folder_ = dir_ / "row";
    std::filesystem::create_directory(folder_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string device = "/dev/" + c.name;
        if (geteuid() == 0) {
            device = at(c.name);
            if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0)
                GTEST_SKIP() << "making a device node is not permitted here";
        }
        const Result r = runTo(device);
        EXPECT_EQ(r.status, c.status) << r.out;
        if (c.status != 0) {
            EXPECT_EQ(r.out, c.message + device +
                                 " (No space left on device); free some space on its disk "
                                 "(or in your quota), or name a file on another disk\n");
        }
        struct stat info {};
        ASSERT_EQ(stat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, makedev(1, c.minor));
    }
    if (geteuid() == 0) {
        EXPECT_EQ(entries(folder_), (std::set<std::string>{"full", "null"}));
    }
}

// A new snapshot or recording is an ordinary file of the user's: 0666 less the umask.
TEST_F(Binary, ANewOutputsModeIsWhatTheUmaskLeaves) {
    const struct {
        const char* umask;
        mode_t mode;
    } cases[] = {{"022", 0644}, {"027", 0640}, {"077", 0600}, {"0", 0666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        for (const char* name : {"s.png", "r.gif"})
            std::filesystem::remove(path(name));  // a file replaced would keep its mode
        const Result r = shell("umask " + std::string(c.umask) + " && exec " + binary +
                               " --headless --seed 1 --frames 10 --snapshot " + path("s.png") +
                               " --record " + path("r.gif") + " </dev/null");
        ASSERT_EQ(r.status, 0) << r.out;
        for (const char* name : {"s.png", "r.gif"}) {
            struct stat info {};
            ASSERT_EQ(stat(path(name).c_str(), &info), 0) << name;
            EXPECT_EQ(info.st_mode & 07777, c.mode) << name;
        }
    }
}

// A program whose writes wait, so that signals find the snapshot half written. The signal
// that asked for the end, again within a second (as timeout sends it) or again while the
// picture is being finished, lets it be finished; a second Ctrl+C after that second, or
// another signal, ends at once. Either way nothing else is left and the path holds a
// whole file.
TEST_F(Binary, SignalsWhileTheSnapshotIsWrittenFinishItOrLeaveTheFileAsItWas) {
    const std::string out = path("out.png");
    const struct {
        int first;
        int second;  // 0: none
        int afterMilliseconds;
        bool finished;
    } cases[] = {
        {SIGTERM, 0, 0, true},        {SIGTERM, SIGTERM, 0, true},   {SIGUSR1, SIGUSR1, 100, true},
        {SIGHUP, SIGHUP, 1300, true}, {SIGINT, SIGINT, 1300, false}, {SIGTERM, SIGINT, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second) + " after " +
                     std::to_string(c.afterMilliseconds) + " ms");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        writeFile(out, "the picture before\n");
        const Started writer = start(
            {QUELIX_SLOW_WRITER, "--headless", "--seed", "1", "--frames", "10", "--snapshot", out});
        ASSERT_GT(writer.pid, 0);

        // Waits for the unnamed file, with a limit so that a fault fails the test.
        bool writing = false;
        for (int tries = 0; tries < 6000 && !writing; ++tries) {
            writing = unfinishedOutputSize(writer.pid, dir_) >= 0;
            if (!writing)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(writing) << "the snapshot was not being written";
        kill(writer.pid, c.first);
        if (c.second != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMilliseconds));
            kill(writer.pid, c.second);
        }
        EXPECT_EQ(finish(writer), 128 + (c.finished ? c.first : c.second));
        EXPECT_EQ(entries(dir_), std::set<std::string>{"out.png"});
        if (c.finished) {
            EXPECT_TRUE(isPicture(out));
        } else {
            EXPECT_EQ(contentOf(out), "the picture before\n");
        }
    }
}

}  // namespace
