// Outputs that fail mid-run: each failure's reason and advice fit its cause, the same for
// the snapshot and the recording, and no temporary file stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "blackbox/binary_support.h"
#include "support/gif_decoder.h"

namespace {

namespace fs = std::filesystem;

// The output folder lost mid-run, on the build with unnamed files and on the one without:
// both outputs fail for the one reason, with its advice, and leave nothing.
TEST_F(Binary, AFolderLostMidRunFailsBothOutputsForTheSameReason) {
    const fs::path folder = dir_ / "out";
    const std::string removedReason =
        "(its folder was removed during the run); keep its folder until the run ends";
    const struct {
        std::string what;
        std::string program;
        std::string wrapper;  // the run's user: one who may not write the folder once locked
        std::function<void()> lose;
        std::string reason;
    } cases[] = {
        {"removed", binary, "", [&] { fs::remove_all(folder); }, removedReason},
        {"removed, with named temporary files", QUELIX_NAMED_TEMPORARY, "",
         [&] { fs::remove_all(folder); }, removedReason},
        {"made read-only", binary, asOtherUser(), [&] { fs::permissions(folder, fs::perms(0555)); },
         "(Permission denied); check that this user may still write it and its folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(0777));
        const std::string recording = (folder / "r.gif").string();
        const std::string snapshot = (folder / "s.png").string();
        const Started run =
            start({"sh", "-c", "exec " + c.wrapper + " \"$0\" \"$@\"", c.program, "--headless",
                   "--record", recording, "--snapshot", snapshot, "/L32", "/M"});
        ASSERT_GT(run.pid, 0);
        EXPECT_TRUE(waitForUnfinished(run.pid, folder, 100000));
        c.lose();
        kill(run.pid, SIGTERM);
        const Status status = finish(run);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(status.errors, "quelix: cannot write the recording " + recording + " " +
                                     c.reason + "\nquelix: cannot write the snapshot " + snapshot +
                                     " " + c.reason + "\n");
        if (fs::exists(folder)) {
            EXPECT_EQ(entries(folder), std::set<std::string>{});
        }
    }
}

// A FIFO's reader that leaves mid-recording: the recording fails with the advice to keep
// it reading, and the snapshot is written all the same.
TEST_F(Binary, AReaderThatLeavesFailsTheRecordingWithItsAdvice) {
    const std::string fifo = path("fifo.gif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const Result r = shell("{ head -c 1000 <" + fifo + " >/dev/null & timeout 60 " + binary +
                           " --headless --record " + fifo + " --snapshot " + path("s.png") +
                           " /L32 /M </dev/null >/dev/null; status=$?; wait; exit $status; }");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, "quelix: cannot write the recording " + fifo +
                         " (Broken pipe); keep the program that reads it running until the run "
                         "ends\n");
    EXPECT_TRUE(isPicture(path("s.png")));
}

// Limits of open files from too few to load the program up to enough for the run (the
// files the suite's runner leaves open count too): every run that loads but cannot open
// what it needs says to raise the limit, whether at start or as it writes an output.
TEST_F(Binary, TooFewOpenFilesSaysToRaiseTheLimit) {
#ifdef QUELIX_SANITIZED
    GTEST_SKIP() << "the sanitizers check memory through a pipe of their own: with no file "
                    "left to open, they report sound objects as broken";
#endif
    bool failedWhileWriting = false;
    bool enough = false;
    for (int limit = 4; limit <= 64 && !enough; ++limit) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const Result r =
            shell("{ timeout 60 sh -c 'ulimit -n " + std::to_string(limit) +
                  "; exec \"$0\" \"$@\"' " + binary + " --headless --frames 5" + " --snapshot " +
                  path("s.png") + " --record " + path("r.gif") + " </dev/null >/dev/null; }");
        enough = r.status == 0;
        if (enough) {
            EXPECT_EQ(r.out, "");
            continue;
        }
        if (r.status == 127)
            continue;  // the loader's refusal: too few to load the libraries
        EXPECT_EQ(r.status, 1) << r.out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_NE(line.find("Too many open files); raise the limit of open files (ulimit -n)"),
                      std::string::npos)
                << line;
            failedWhileWriting =
                failedWhileWriting || line.find("(Too many open files)") != std::string::npos;
        }
        EXPECT_EQ(entries(dir_), std::set<std::string>{});
    }
    EXPECT_TRUE(failedWhileWriting) << "some limit lets the run start but not write";
}

// A run that ends at once by a failure outside its outputs (its terminal closed, so that
// standard output fails) leaves no named temporary file where there are no unnamed ones;
// an output that is there is whole.
TEST_F(Binary, ARunEndedByItsTerminalLeavesNoNamedTemporaryFile) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string device = ptsname(terminal);
    // The terminal's side reads what the run draws until the test closes it.
    std::atomic<bool> reading{true};
    std::thread reader([&] {
        char chunk[4096];
        while (reading) {
            pollfd ready{terminal, POLLIN, 0};
            if (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN) != 0 &&
                read(terminal, chunk, sizeof chunk) > 0) {
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // A terminal that draws the picture whatever the suite's own terminal is.
    const Started run = start({"sh", "-c", "TERM=xterm-256color exec \"$0\" \"$@\" >" + device,
                               QUELIX_NAMED_TEMPORARY, "--terminal=symbols", "--record",
                               path("r.gif"), "--snapshot", path("s.png"), "/L16", "/M"});
    EXPECT_GT(run.pid, 0);
    EXPECT_TRUE(waitForUnfinished(run.pid, dir_, 20000));
    reading = false;
    reader.join();
    close(terminal);
    EXPECT_TRUE(endsWithin(run, 20)) << "the run went on with its terminal closed";
    finish(run);
    for (const std::string& name : entries(dir_)) {
        EXPECT_NE(name.rfind(".qlx", 0), 0U) << name;
        if (name == "r.gif") {
            EXPECT_GT(readGif(path(name)).pictures.size(), 0U);
        }
        if (name == "s.png") {
            EXPECT_TRUE(isPicture(path(name)));
        }
    }
}

}  // namespace
