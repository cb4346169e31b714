/*
 * Checks OutputFile through its sequence of open, write and commit, where an empty string from
 * open or commit means success. A regular file's new content stays out of sight until the commit
 * puts it under its name, while a device or a FIFO is written into directly. FileSizeLimit and
 * Umask change settings of the whole process, so each puts the old value back when it goes out of
 * scope. Their place among the other variables therefore decides which calls run under the changed
 * setting.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "os/files/output_file.h"
#include "support/fixture_folder.h"

namespace {

using OutputFileTest = FixtureFolder;

// More bytes than the file buffers, several times over, none of them alike for long.
std::string manyBytes() {
    std::string bytes(300000, '\0');
    // The first term alone would repeat every 256 bytes; the second shifts the pattern by one
    // every 251. Byte 0 is 0 but byte 256 is 1792 + 1, cut to 1, so a block lost or written twice
    // shows in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// A file size limit while it lives, with its signal ignored: a write past it fails as a
// full disk's would.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal's default action ends the process, so it is ignored before the limit is set;
        // the write then returns EFBIG instead.
        savedSignal_ = signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. A process without privileges could not raise the hard
        // limit again, and the destructor would fail to restore it.
        const rlimit limit{bytes, saved_.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // The limit goes back first, so that no write can meet the small limit with the signal's old
    // action in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, savedSignal_);
    }
    // A copy would put the saved settings back a second time, perhaps over a later change.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t savedSignal_;
};

// The process's umask while it lives.
class Umask {
  public:
    // umask sets the new mask and returns the old one in the same call.
    explicit Umask(mode_t mask) : saved_(umask(mask)) {}
    ~Umask() { umask(saved_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t saved_;
};

TEST_F(OutputFileTest, TheOldFileStaysWholeUntilTheNewIsInPlace) {
    writeFile("out.png", "old");
    const std::string content = manyBytes();
    OutputFile file;
    ASSERT_EQ(file.open(at("out.png")), "");
    EXPECT_TRUE(file.write(content.data(), content.size()));
    // The content is larger than the buffer, so part of it has already been written out while the
    // old file still reads whole.
    EXPECT_EQ(contentOf("out.png"), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"out.png"}) << "the new file has no name yet";
    EXPECT_EQ(file.commit(), "");
    EXPECT_EQ(contentOf("out.png"), content);
    EXPECT_EQ(entries(), std::set<std::string>{"out.png"}) << "no temporary file stays";
    EXPECT_EQ(file.movedTo(), "");
}

TEST_F(OutputFileTest, AFileNotCommittedLeavesTheOldOneAndNothingBeside) {
    const struct {
        const char* what;
        rlim_t sizeLimit;  // 0: none
        std::string error;
        int cause;
    } cases[] = {
        {"dropped before its commit", 0, "", 0},
        {"a write past the file size limit", 65536, std::strerror(EFBIG), EFBIG},
    };
    const std::string content = manyBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("out.png", "old");
        {
            // Declared before the file, the limit is destroyed after it, so dropping the file also
            // happens under the limit. The fixture is written, and the result read, outside it.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0)
                limit.emplace(c.sizeLimit);
            OutputFile file;
            ASSERT_EQ(file.open(at("out.png")), "");
            // The 300000 bytes exceed the 65536 allowed, so the write has to fail in that case and
            // succeed in the other.
            EXPECT_EQ(file.write(content.data(), content.size()), c.error.empty());
            EXPECT_EQ(file.error(), c.error);
            EXPECT_EQ(file.cause(), c.cause);
            if (!c.error.empty()) {
                // A commit after a failed write gives the same error again and must not put the
                // partial file in place.
                EXPECT_EQ(file.commit(), c.error);
            }
        }
        EXPECT_EQ(contentOf("out.png"), "old");
        EXPECT_EQ(entries(), std::set<std::string>{"out.png"});
    }
}

TEST_F(OutputFileTest, ANewFileHasTheUmasksModeAndAReplacedOneKeepsItsOwn) {
    const struct {
        const char* what;
        std::optional<mode_t> old;
        mode_t umask;
        mode_t mode;
    } cases[] = {
        {"new, umask 022", std::nullopt, 022, 0644},
        {"new, umask 077", std::nullopt, 077, 0600},
        {"replaced, its owner's alone", 0600, 022, 0600},
        {"replaced, read by all", 0644, 077, 0644},
        {"replaced, executable", 0750, 022, 0750},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before would lend its mode to this one. The result is not checked,
        // as the first case has nothing to remove.
        unlink(at("out.png").c_str());
        if (c.old) {
            writeFile("out.png", "old");
            // Set outright, because the mode of a newly made file depends on the umask in force.
            ASSERT_EQ(chmod(at("out.png").c_str(), *c.old), 0);
        }
        // The mask holds from the open through the commit. A new file gets 0666 without the mask's
        // bits, so 022 gives 0644; a replaced one keeps 0644 even under 077.
        const Umask mask(c.umask);
        OutputFile file;
        ASSERT_EQ(file.open(at("out.png")), "");
        EXPECT_TRUE(file.write("new", 3));
        EXPECT_EQ(file.commit(), "");
        struct stat info {};
        ASSERT_EQ(stat(at("out.png").c_str(), &info), 0);
        // Drops the file type bits and keeps the permissions with the set-ID and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(contentOf("out.png"), "new");
    }
}

// Device nodes of the test's own when root, with the numbers of /dev/null and /dev/full, so
// that a fault never touches the system's.
TEST_F(OutputFileTest, ADeviceOrAFifoIsWrittenIntoAndStaysWhatItWas) {
    std::string null = "/dev/null";
    std::string full = "/dev/full";
    if (geteuid() == 0) {
        null = at("null");
        full = at("full");
        if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
            mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            GTEST_SKIP() << "making a device node is not permitted here";
    }
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    // The reader comes first: with O_NONBLOCK its open returns without a writer, and once it is
    // there the writer's open need not wait.
    const int reader = open(at("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const struct {
        const char* what;
        std::string path;
        std::string error;
        int cause;
    } cases[] = {
        {"a null device", null, "", 0},
        {"a full device", full, std::strerror(ENOSPC), ENOSPC},
        {"a FIFO with its reader", at("pipe"), "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat before {};
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        OutputFile file;
        ASSERT_EQ(file.open(c.path), "");
        EXPECT_TRUE(file.write("picture", 7));  // buffered until the commit
        // Seven bytes stay in the buffer, so the full device's ENOSPC first appears here and not
        // at the write.
        EXPECT_EQ(file.commit(), c.error);
        EXPECT_EQ(file.cause(), c.cause);
        struct stat after {};
        ASSERT_EQ(stat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // The same inode shows that the node was not replaced by a new one under its name.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    // Zeroed and longer than the seven bytes, so what is read ends as a C string.
    char received[16] = {};
    EXPECT_EQ(read(reader, received, sizeof received), 7);
    EXPECT_STREQ(received, "picture");
    close(reader);
}

// Once an ending signal came, an open does not wait for a FIFO's reader that is not there.
// The end holds for the rest of the process, as it does in a run.
TEST_F(OutputFileTest, AfterAnEndingSignalAFifoWithoutItsReaderIsNotWaitedFor) {
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    endOutputWaits();
    OutputFile file;
    // Without a reader a blocking open would wait here for good; EINTR is the error expected in
    // its place.
    EXPECT_EQ(file.open(at("pipe")), std::strerror(EINTR));
    EXPECT_TRUE(file.interrupted());
    EXPECT_FALSE(file.write("picture", 7));
    EXPECT_EQ(entries(), std::set<std::string>{"pipe"});
}

}  // namespace
