// The snapshot and the recording as people really end and place them: timeout, kill -9,
// every terminating signal, a folder moved meanwhile, destinations that cannot be kept
// as the same file, one output failing, a FIFO nobody reads, and values for messages.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "blackbox/binary_support.h"
#include "support/gif_decoder.h"

namespace {

namespace fs = std::filesystem;

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A GIF that decodes (a failure is a test failure) and holds pictures.
void expectRecording(const std::string& path) {
    SCOPED_TRACE(path);
    EXPECT_GT(readGif(path).pictures.size(), 0U);
}

// timeout signals the program and then its whole process group: two SIGTERMs at once,
// which must not abandon the outputs being finished. Five runs at a time.
TEST_F(Binary, TimeoutEndsEveryRunWithItsPictureAndItsRecordingWhole) {
    constexpr int runs = 20;
    constexpr int together = 5;
    for (int first = 0; first < runs; first += together) {
        std::string command;
        for (int i = first; i < first + together; ++i) {
            const std::string n = std::to_string(i);
            command += "{ timeout 1 " + binary + " --headless --snapshot " + path(n + ".png") +
                       " --record " + path(n + ".gif") +
                       " /L32 /M </dev/null >/dev/null; echo $? >" + path(n + ".status") + "; } & ";
        }
        shell(command + "wait");
        for (int i = first; i < first + together; ++i) {
            const std::string n = std::to_string(i);
            SCOPED_TRACE("run " + n);
            EXPECT_EQ(contentOf(path(n + ".status")), "124\n");  // timeout's status for its end
            EXPECT_TRUE(isPicture(path(n + ".png")));
            expectRecording(path(n + ".gif"));
        }
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
}

// SIGKILL (or the OOM killer) cannot be caught: whatever was being written must vanish
// with the process.
TEST_F(Binary, AKillMidRecordingOrMidSnapshotLeavesNothingInTheFolder) {
    const struct {
        const char* what;
        std::vector<std::string> command;
        long long writtenSoFar;  // bytes of the unnamed file before the kill
    } cases[] = {
        {"mid-recording",
         {binary, "--headless", "--record", path("r.gif"), "--snapshot", path("s.png"), "/L32"},
         200000},
        {"mid-snapshot",  // every write of this program waits two seconds first
         {QUELIX_SLOW_WRITER, "--headless", "--frames", "10", "--snapshot", path("s.png")},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Started run = start(c.command);
        ASSERT_GT(run.pid, 0);
        EXPECT_TRUE(waitForUnfinished(run.pid, dir_, c.writtenSoFar));
        kill(run.pid, SIGKILL);
        EXPECT_EQ(finish(run).signal, SIGKILL);
        EXPECT_EQ(entries(dir_), std::set<std::string>{});
    }
}

// Where the file system has no unnamed files, a named temporary file stands in: an orderly
// end puts it at its name, an end at once removes it; nothing else is left either way.
TEST_F(Binary, WithoutUnnamedFilesTheNamedTemporaryNeverStays) {
    const struct {
        int signal;
        std::set<std::string> left;
    } cases[] = {{SIGTERM, {"r.gif", "s.png"}}, {SIGQUIT, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const Started run = start({QUELIX_NAMED_TEMPORARY, "--headless", "--record", path("r.gif"),
                                   "--snapshot", path("s.png"), "/L16", "/M"});
        ASSERT_GT(run.pid, 0);
        EXPECT_TRUE(waitForUnfinished(run.pid, dir_, 50000)) << "no named temporary file grew";
        kill(run.pid, c.signal);
        EXPECT_EQ(finish(run), 128 + c.signal);
        EXPECT_EQ(entries(dir_), c.left);
        if (!c.left.empty()) {
            expectRecording(path("r.gif"));
            EXPECT_TRUE(isPicture(path("s.png")));
        }
    }
}

// The folder checked at start is held open: renamed mid-run and a link put in its place,
// it still gets both outputs, and the run says where they went.
TEST_F(Binary, AFolderMovedMidRunKeepsBothOutputsAndTheRunSaysWhere) {
    const fs::path before = dir_ / "before";
    const fs::path after = dir_ / "after";
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directory(before);
    fs::create_directory(elsewhere);
    const Started run = start({binary, "--headless", "--record", (before / "r.gif").string(),
                               "--snapshot", (before / "s.png").string(), "/L32", "/M"});
    ASSERT_GT(run.pid, 0);
    EXPECT_TRUE(waitForUnfinished(run.pid, before, 100000));
    fs::rename(before, after);
    fs::create_directory_symlink(elsewhere, before);
    kill(run.pid, SIGTERM);
    const Status status = finish(run);
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(entries(after), (std::set<std::string>{"r.gif", "s.png"}));
    EXPECT_EQ(entries(elsewhere), std::set<std::string>{});
    expectRecording((after / "r.gif").string());
    EXPECT_TRUE(isPicture((after / "s.png").string()));
    EXPECT_EQ(status.errors, "quelix: the recording " + (before / "r.gif").string() + " went to " +
                                 (after / "r.gif").string() +
                                 ": its folder was moved during the run\n"
                                 "quelix: the snapshot " +
                                 (before / "s.png").string() + " went to " +
                                 (after / "s.png").string() +
                                 ": its folder was moved during the run\n");
}

// Refused at start with the true reason, in one line, with nothing drawn and no file
// touched: both outputs on one file, files that replacing would not keep as the same
// file, and the program's own files. Runs a copy of the program, whose own folder the
// test makes.
TEST_F(Binary, DestinationsThatCannotBeKeptAreRefusedAtStart) {
    const fs::path bin = dir_ / "bin";
    const fs::path row = dir_ / "row";
    const std::string program = (bin / "quelix").string();
    fs::create_directories(bin);
    fs::copy_file(binary, program);
    for (const fs::path& folder : {dir_, bin})
        fs::permissions(folder, fs::perms(0755));
    const std::string old = "what was there\n";
    const auto at = [&](const std::string& name) { return (row / name).string(); };
    const bool root = geteuid() == 0;
    // The option naming a file of the test's own, which the run as another user does not
    // own, in the row with the mode given.
    const auto othersFile = [&](const std::string& option, const std::string& name,
                                unsigned rowMode) {
        return [&, option, name, rowMode] {
            writeFile(at(name), old);
            fs::permissions(at(name), fs::perms(0666));
            fs::permissions(row, static_cast<fs::perms>(rowMode));
            return option + " " + at(name);
        };
    };
    const struct {
        std::string what;
        std::function<std::string()> prepare;  // makes the row, gives the arguments
        std::string wrapper;
        bool needsRoot;  // to own a file that the run's user does not
        std::string refused;
        std::string reason;
    } cases[] = {
        {"one path for both", [&] { return "--snapshot " + at("x") + " --record " + at("x"); }, "",
         false, "the recording " + at("x"),
         "(it is the same file as the snapshot " + at("x") + "); name two different files"},
        {"a link to the other's new file",
         [&] {
             fs::create_symlink("x.png", at("link.gif"));
             return "--snapshot " + at("x.png") + " --record " + at("link.gif");
         },
         "", false, "the recording " + at("link.gif"), "(it is the same file as the snapshot"},
        {"a link to the other's existing file",
         [&] {
             writeFile(at("x.gif"), old);
             fs::create_symlink(at("x.gif"), at("link.png"));
             return "--snapshot " + at("link.png") + " --record " + at("x.gif");
         },
         "", false, "the recording " + at("x.gif"), "(it is the same file as the snapshot"},
        {"a file with two names",
         [&] {
             writeFile(at("x.png"), old);
             fs::create_hard_link(at("x.png"), at("y.png"));
             return "--snapshot " + at("x.png");
         },
         "", false, "the snapshot " + at("x.png"),
         "(it has 2 names (hard links), and replacing it would part them); name a file with a "
         "single name"},
        {"another user's file in a sticky shared folder", othersFile("--snapshot", "x.png", 01777),
         asOtherUser(), true, "the snapshot " + at("x.png"),
         "(it is another user's file in a shared folder, where only its owner may replace "
         "it); name a file of your own"},
        {"another user's file in a shared folder", othersFile("--record", "x.gif", 0777),
         asOtherUser(), true, "the recording " + at("x.gif"),
         "(it is another user's file, and replacing it would make it this user's)"},
        {"the program's window library",
         [&] {
             writeFile((bin / "libquelix_sdl.so").string(), old);
             return "--snapshot " + (bin / "libquelix_sdl.so").string();
         },
         "", false, "the snapshot " + (bin / "libquelix_sdl.so").string(),
         "(it is this program's window library)"},
        {"the program's audio library",
         [&] {
             writeFile((bin / "libquelix_audio.so").string(), old);
             return "--record " + (bin / "libquelix_audio.so").string();
         },
         "", false, "the recording " + (bin / "libquelix_audio.so").string(),
         "(it is this program's audio library)"},
        {"the program's X window library",
         [&] {
             writeFile((bin / "libquelix_x11.so").string(), old);
             return "--record " + (bin / "libquelix_x11.so").string();
         },
         "", false, "the recording " + (bin / "libquelix_x11.so").string(),
         "(it is this program's window library)"},
        {"a new file in the program's install folder",
         [&] {
             fs::create_directories(dir_ / "libexec" / "quelix");
             return "--record " + (dir_ / "libexec" / "quelix" / "r.gif").string();
         },
         "", false, "the recording " + (dir_ / "libexec" / "quelix" / "r.gif").string(),
         "(it is in this program's install folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) {
            std::cout << "skipped '" << c.what << "': only root can make another user's file\n";
            continue;
        }
        fs::remove_all(row);
        fs::remove_all(dir_ / "libexec");
        fs::create_directory(row);
        const std::string arguments = c.prepare();
        const std::set<std::string> before = entries(row);
        const Result r = shell("timeout 60 " + c.wrapper + " " + program +
                               " --headless --frames 5 " + arguments + " </dev/null");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(r.out.rfind("quelix: cannot write " + c.refused + " (", 0), 0U) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        EXPECT_EQ(lineCount(r.out), 1U) << r.out;
        EXPECT_EQ(entries(row), before);
        for (const std::string& name : before) {
            if (!fs::is_symlink(row / name)) {
                EXPECT_EQ(contentOf(at(name)), old) << name;
            }
        }
    }
    for (const char* library : {"libquelix_sdl.so", "libquelix_x11.so", "libquelix_audio.so"})
        EXPECT_EQ(contentOf((bin / library).string()), old) << library;
}

// A full device (one of the test's own when root, so that no system node is written) for
// one output: its line and status 1, and the other output written all the same.
TEST_F(Binary, OneOutputFailingLeavesTheOtherWritten) {
    std::string full = "/dev/full";
    if (geteuid() == 0) {
        full = path("full");
        if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            GTEST_SKIP() << "making a device node is not permitted here";
    }
    const struct {
        std::string arguments;
        std::string failed;
        std::function<void()> other;
    } cases[] = {
        {"--record " + full + " --snapshot " + path("s.png"), "the recording",
         [&] { EXPECT_TRUE(isPicture(path("s.png"))); }},
        {"--snapshot " + full + " --record " + path("r.gif"), "the snapshot",
         [&] { expectRecording(path("r.gif")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failed);
        const Result r = run("--headless --frames 20 /L8 " + c.arguments);
        EXPECT_EQ(r.status, 1) << r.out;
        // Only the failure is said: the information screen that would follow is not shown.
        EXPECT_EQ(r.out, "quelix: cannot write " + c.failed + " " + full +
                             " (No space left on device); free some space on its disk (or in "
                             "your quota), or name a file on another disk\n");
        c.other();
    }
}

// Every signal whose default is to end the process is an orderly end: both outputs whole,
// 128 + its number, nothing else left. A crash or SIGQUIT ends at once and leaves nothing.
TEST_F(Binary, EveryTerminatingSignalFinishesBothOutputs) {
    const std::vector<int> orderly = {SIGTERM, SIGINT,    SIGHUP,  SIGUSR1,   SIGUSR2,
                                      SIGALRM, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                                      SIGPWR,  SIGSTKFLT, SIGIO,   SIGRTMIN,  SIGRTMAX};
    const std::vector<int> atOnce = {SIGQUIT, SIGSEGV};
    std::vector<int> signals = orderly;
    signals.insert(signals.end(), atOnce.begin(), atOnce.end());
    for (int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const Started run = start({binary, "--headless", "--record", path("r.gif"), "--snapshot",
                                   path("s.png"), "/L16", "/M"});
        ASSERT_GT(run.pid, 0);
        EXPECT_TRUE(waitForUnfinished(run.pid, dir_, 50000));
        kill(run.pid, signal);
        const Status status = finish(run);
        if (signal == SIGSEGV) {
            EXPECT_EQ(status.signal, SIGSEGV) << status;  // the crash's own end
        } else {
            EXPECT_EQ(status, 128 + signal);
        }
        if (std::find(orderly.begin(), orderly.end(), signal) == orderly.end()) {
            EXPECT_EQ(entries(dir_), std::set<std::string>{});
            continue;
        }
        EXPECT_EQ(entries(dir_), (std::set<std::string>{"r.gif", "s.png"}));
        expectRecording(path("r.gif"));
        EXPECT_TRUE(isPicture(path("s.png")));
    }
}

// Signals ignored when the run started stay ignored, as nohup and a shell's background
// jobs ask: the run goes on through them, not stopped, and ends by one not ignored.
TEST_F(Binary, SignalsIgnoredAtStartStayIgnored) {
    const Started run =
        start({"sh", "-c", "trap '' HUP INT QUIT TSTP USR1; exec \"$0\" \"$@\"", binary,
               "--headless", "--record", path("r.gif"), "--snapshot", path("s.png"), "/L16", "/M"});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(waitForUnfinished(run.pid, dir_, 50000));
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGUSR1})
        kill(run.pid, signal);
    const long long sent = unfinishedOutputSize(run.pid, dir_);
    EXPECT_TRUE(waitForUnfinished(run.pid, dir_, sent + 50000)) << "the recording stopped growing";
    kill(run.pid, SIGCONT);  // a stopped run would never see the end asked for next
    kill(run.pid, SIGTERM);
    EXPECT_EQ(finish(run), 128 + SIGTERM);
    EXPECT_EQ(entries(dir_), (std::set<std::string>{"r.gif", "s.png"}));
    expectRecording(path("r.gif"));
}

// Opening a FIFO waits for its reader; the first ending signal ends the run at once by that
// signal, with nothing said and nothing left, however many outputs there are to wait for.
TEST_F(Binary, AFifoNobodyReadsEndsByTheSignal) {
    const std::vector<std::string> both = {"--snapshot", "f1", "--record", "f2"};
    const struct {
        std::vector<std::string> outputs;  // each option and its FIFO's name
        int signal;
    } cases[] = {{{"--snapshot", "f1"}, SIGINT},
                 {{"--record", "f1"}, SIGTERM},
                 {both, SIGINT},
                 {both, SIGTERM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs.size() == 2 ? c.outputs[0] : "both");
        SCOPED_TRACE(strsignal(c.signal));
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        std::vector<std::string> command = {binary, "--headless", "--frames", "3"};
        std::set<std::string> fifos;
        for (std::size_t i = 0; i < c.outputs.size(); i += 2) {
            ASSERT_EQ(mkfifo(path(c.outputs[i + 1]).c_str(), 0644), 0);
            fifos.insert(c.outputs[i + 1]);
            command.insert(command.end(), {c.outputs[i], path(c.outputs[i + 1])});
        }
        const Started run = start(command);
        ASSERT_GT(run.pid, 0);
        EXPECT_TRUE(waitForFifoOpen(run.pid));
        kill(run.pid, c.signal);
        EXPECT_TRUE(endsWithin(run, 20)) << "one signal did not end it";
        const Status status = finish(run);
        EXPECT_EQ(status, 128 + c.signal);
        EXPECT_EQ(status.errors, "");
        EXPECT_EQ(entries(dir_), fifos);
    }
}

// A window run whose library cannot be loaded names the place that holds a broken one,
// or both places looked in: the X library's on an X display, SDL's without one.
TEST_F(Binary, AWindowLibraryThatCannotBeLoadedIsNamedWhereItIs) {
    const fs::path bin = dir_ / "bin";
    const fs::path installed = dir_ / "libexec" / "quelix";
    fs::create_directories(bin);
    fs::create_directories(installed);
    fs::copy_file(binary, bin / "quelix");
    for (const auto& [display, library] :
         {std::pair<std::string, std::string>{"DISPLAY=:9999", "libquelix_x11.so"},
          {"-u DISPLAY", "libquelix_sdl.so"}}) {
        const struct {
            const char* what;
            fs::path broken;  // empty: no library anywhere
            std::string reason;
        } cases[] = {
            {"none",
             {},
             library + " is neither in " + bin.string() + " nor in " + bin.string() +
                 "/../libexec/quelix"},
            {"beside the program", bin / library,
             bin.string() + "/" + library + ": invalid ELF header"},
            {"in the install folder", installed / library,
             bin.string() + "/../libexec/quelix/" + library + ": invalid ELF header"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(library + ", " + c.what);
            fs::remove(bin / library);
            fs::remove(installed / library);
            if (!c.broken.empty())
                writeFile(c.broken.string(), std::string(4096, 'x'));  // not a library
            const Result r = shell("timeout 60 env -u WAYLAND_DISPLAY " + display + " " +
                                   (bin / "quelix").string() + " --frames 1 </dev/null");
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(r.out, "quelix: cannot open a window (" + c.reason +
                                 "); use --headless to run without one\n");
        }
    }
}

// Values from the environment and file names go into a message escaped and shortened:
// one line, no escape byte, a few hundred bytes however long the value.
TEST_F(Binary, ValuesInMessagesAreEscapedAndShortened) {
    const std::string hostile = "\x1b]0;title\a\x1b[2J" + std::string(100000, 'x') + "\x1b[0m";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string display;
        std::string start;
    } cases[] = {
        {"DISPLAY",
         {"--root"},
         hostile,
         "quelix: cannot open the X display \\e]0;title\\x07\\e[2J"},
        {"a file name",
         {"--headless", "--snapshot", path(hostile.substr(0, 250) + "/x.png")},
         ":0",
         "quelix: cannot write the snapshot "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string saved = getenv("DISPLAY") != nullptr ? getenv("DISPLAY") : "";
        setenv("DISPLAY", c.display.c_str(), 1);
        const Result r = runArguments(c.arguments);
        setenv("DISPLAY", saved.c_str(), 1);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(lineCount(r.out), 1U) << r.out.substr(0, 400);
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out.substr(0, 400);
        EXPECT_LT(r.out.size(), 700U) << r.out.substr(0, 400);
        EXPECT_EQ(r.out.rfind(c.start, 0), 0U) << r.out.substr(0, 400);
    }
}

}  // namespace
