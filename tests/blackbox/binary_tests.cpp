// The built program, run as a user runs it: headless, standard input not a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "blackbox/binary_support.h"

namespace {

TEST_F(Binary, WritesTheSnapshotAsAnIndexedPngWithTheStandardPalette) {
    const Result r = run("--headless --seed 1 --frames 2000 --snapshot " + path("out.png"));
    ASSERT_EQ(r.status, 0) << r.out;
    const Picture p = readPng(path("out.png"));
    ASSERT_EQ(p.width, 640U);
    ASSERT_EQ(p.height, 480U);
    EXPECT_EQ(p.colorType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(p.bitDepth == 4 || p.bitDepth == 8);
    // Index 6 breaks the pattern: it is the brown 170, 85, 0 and not the dark yellow 170, 170, 0.
    // Entries 8 to 15 are the first eight with 85 added to each component, except that 14 builds
    // on the dark yellow.
    const int standard[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                 {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                 {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                 {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    // Checked with an assertion that stops the test, because the loop below indexes the palette
    // without a bounds check.
    ASSERT_EQ(p.palette.size(), 16U);
    for (int a = 0; a < 16; ++a) {
        EXPECT_EQ(p.palette[a].red, standard[a][0]) << a;
        EXPECT_EQ(p.palette[a].green, standard[a][1]) << a;
        EXPECT_EQ(p.palette[a].blue, standard[a][2]) << a;
    }
    std::size_t lit = 0;
    for (std::uint8_t v : p.pixels) {
        // The run is given no colour switch, so the lines have the default colour 7 on background
        // 0 and no other index may appear. Stopping at the first stray value avoids a report for
        // each of up to 307200 pixels.
        ASSERT_TRUE(v == 0 || v == 7);
        lit += v == 7;
    }
    // The limit is about 3 percent of the 307200 pixels, a low bar that a picture with just a few
    // thin lines would still miss.
    EXPECT_GT(lit, 10000U) << "remnants build up";
    // A missing key makes at() throw, which fails the test too. The values are compared as text
    // because a PNG stores them so.
    EXPECT_EQ(p.text.at("Seed"), "1");
    EXPECT_EQ(p.text.at("Frames"), "2000");
    EXPECT_EQ(p.text.at("Command tail"), "");
}

TEST_F(Binary, TheSameSeedGivesTheSamePictureAndAnotherADifferentOne) {
    ASSERT_EQ(run("--headless --seed 9 --frames 500 --snapshot " + path("a.png")).status, 0);
    // The same recipe with its options spelled with an equals sign: matching pixels show both that
    // the seed decides the picture and that the two spellings mean the same.
    ASSERT_EQ(run("--headless --seed=9 --frames=500 --snapshot=" + path("b.png")).status, 0);
    ASSERT_EQ(run("--headless --seed 10 --frames 500 --snapshot " + path("c.png")).status, 0);
    EXPECT_EQ(readPng(path("a.png")).pixels, readPng(path("b.png")).pixels);
    EXPECT_NE(readPng(path("a.png")).pixels, readPng(path("c.png")).pixels);
}

// With /V the colours shift at bounces: the picture carries the palette on screen, of the
// standard colours but not in their standard places.
TEST_F(Binary, TheSnapshotHoldsThePaletteOnScreen) {
    const Result r = run("--headless --seed 2 --frames 3000 --snapshot " + path("v.png") + " /V");
    ASSERT_EQ(r.status, 0) << r.out;
    const Picture p = readPng(path("v.png"));
    ASSERT_EQ(p.palette.size(), 16U);
    EXPECT_EQ(p.palette[0].red + p.palette[0].green + p.palette[0].blue, 0) << "black stays";
    // Standard grey still at index 7 would suggest that a fixed palette was stored and not the one
    // in use when the run ended.
    const png_color grey = p.palette[7];
    EXPECT_FALSE(grey.red == 170 && grey.green == 170 && grey.blue == 170)
        << "the line's colour has shifted";
    for (const png_color& c : p.palette) {
        // These are the four levels that occur in the standard palette. Each component is checked
        // alone, so the test does not prove that the three together form a standard colour.
        for (int component : {c.red, c.green, c.blue})
            EXPECT_TRUE(component == 0 || component == 85 || component == 170 || component == 255);
    }
}

// Seed, frames and command tail are the whole recipe, also for a run that was not seeded.
TEST_F(Binary, AnUnseededSnapshotIsMadeAgainFromWhatItRecords) {
    ASSERT_EQ(run("--headless --frames 700 --snapshot " + path("first.png") + " /l5 /M /v").status,
              0);
    const Picture first = readPng(path("first.png"));
    const std::string tail = first.text.at("Command tail");
    // The switches were typed as "/l5 /M /v"; the record holds them in upper case, in the same
    // order and without the port's own options.
    EXPECT_EQ(tail, "/L5 /M /V");
    // The tail goes in as one quoted argument after "--", so three switches arrive in a single
    // string. The seed and the frame count come from the picture too, since the first run chose
    // its seed itself.
    ASSERT_EQ(
        run("--headless --seed " + first.text.at("Seed") + " --frames " + first.text.at("Frames") +
            " --snapshot " + path("again.png") + " -- '" + tail + "'")
            .status,
        0);
    const Picture again = readPng(path("again.png"));
    EXPECT_EQ(again.pixels, first.pixels);
    // The sizes must agree before the loop uses one index for both palettes.
    ASSERT_EQ(again.palette.size(), first.palette.size());
    for (std::size_t a = 0; a < first.palette.size(); ++a) {
        EXPECT_EQ(again.palette[a].red, first.palette[a].red) << a;
        EXPECT_EQ(again.palette[a].green, first.palette[a].green) << a;
        EXPECT_EQ(again.palette[a].blue, first.palette[a].blue) << a;
    }
}

TEST_F(Binary, BadPortOptionsExitTwoWithOneLineAndDrawNothing) {
    // The four cases are a seed that is no number, a negative count, an unknown option, and an
    // option whose value is missing because it stands last.
    for (const std::string bad : {"--seed x", "--frames -1", "--bogus", "--snapshot"}) {
        // A valid snapshot option comes first, so a program that reported the error but drew all
        // the same would leave bad.png behind.
        const Result r = run("--snapshot=" + path("bad.png") + " " + bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the output begins with the prefix.
        EXPECT_EQ(r.out.rfind("quelix: ", 0), 0U) << r.out;
        EXPECT_FALSE(std::filesystem::exists(path("bad.png")));
    }
}

TEST_F(Binary, PortOptionsAfterASwitchStillCount) {
    const Result r = run("/L5 --headless --frames 10 --snapshot " + path("late.png") + " /M");
    ASSERT_EQ(r.status, 0) << r.out;
    // Options stood before, between and after the switches; the tail keeps the two switches alone,
    // joined by one blank.
    EXPECT_EQ(readPng(path("late.png")).text.at("Command tail"), "/L5 /M");
    EXPECT_EQ(run("/L5 --bogus").status, 2) << "an unknown option after a switch is named too";
}

TEST_F(Binary, HelpAndVersion) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--snapshot FILE"), std::string::npos);
    EXPECT_NE(help.out.find("quelix '/?'"), std::string::npos);
    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    // The prefix runs over the line break, so the features line must follow the version directly.
    // It stops after "SDL 2." and leaves the rest of the library's version open.
    EXPECT_EQ(version.out.rfind("quelix 1.1\nfeatures: window and sound (SDL 2.", 0), 0U)
        << version.out;
    EXPECT_NE(version.out.find("terminal keys (libtermkey"), std::string::npos) << version.out;
}

// The outcome at each kind of snapshot destination, from a copy of the program so that
// the copy itself can be one of them.
class SnapshotDestination : public Binary {
  protected:
    void SetUp() override {
        Binary::SetUp();
        std::filesystem::create_directories(dir_ / "bin");
        program_ = dir_ / "bin" / "quelix";
        std::filesystem::copy_file(binary, program_);
        // mkdtemp makes a folder that only its owner may enter. The rows that run the program as
        // another user need to reach it through both folders.
        for (const auto& folder : {dir_, dir_ / "bin"})
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
    }
    void TearDown() override {
        // Destroying a thread that is still joinable ends the whole process, so a reader left over
        // from a row that did not finish is joined first.
        if (reader_.joinable())
            reader_.join();
        Binary::TearDown();
    }

    // A short run writing its snapshot to path, under a wrapper (a limit, another user).
    Result runTo(const std::string& path, const std::string& wrapper = "") const {
        // The wrapper stands between timeout and the program, so it receives the program and its
        // options as its own arguments. With the sh wrapper of the size limit, the program becomes
        // $0 and the options become $@, and exec starts it under that limit.
        return shell("timeout 60 " + wrapper + " " + program_.string() +
                     " --headless --seed 1 --frames 10 --snapshot '" + path + "' </dev/null");
    }

    std::string at(const std::string& name) const { return (folder_ / name).string(); }

    // Reads a FIFO to its end on a thread, as a program at its other end would.
    void readFifo(const std::string& fifo) {
        // The name is captured by value because the thread outlives this call. Opening a FIFO for
        // reading blocks until a writer opens it, which is why this can't happen on the test's own
        // thread.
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
        // A reader still waiting in open is released by this writer and then sees the end of the
        // file when it closes. With no reader at the FIFO any more, the nonblocking open fails at
        // once instead of hanging.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
        reader_.join();
    }

    std::filesystem::path program_;
    std::filesystem::path folder_;  // the folder of the row being run
    std::thread reader_;
    // The reader thread appends here without a lock, so the test may look at it only after
    // finishReading has joined the thread.
    std::string received_;
};

std::set<std::string> entries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The empty braces make a default iterator, which stands for the end of the stream. A file
    // that cannot be opened yields an empty string, not an error.
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeFile(const std::string& path, const std::string& content) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the next line can already read it. An existing file is emptied first.
    std::ofstream(path, std::ios::binary) << content;
}

bool isPicture(const std::string& path) {
    // A file that cannot be read gives a picture of width 0, so the answer is false without a
    // separate check.
    const Picture p = readPng(path);
    return p.width == 640 && p.height == 480 && p.palette.size() == 16;
}

// Runs a program as a user who owns none of the test's files: nobody when the tests run
// as root, else the test's own user. Nobody may search folders it could not enter, so
// that a private TMPDIR above the test's folder does not stop it; it may write nothing.
std::string asOtherUser() {
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups "
                            "--inh-caps=+dac_read_search --ambient-caps=+dac_read_search"
                          : "";
}

TEST_F(SnapshotDestination, EachKindOfPathGetsItsOutcomeAndNoTemporaryFileRemains) {
    namespace fs = std::filesystem;
    const std::string oldContent = "not a picture\n";
    // 251 letters and the 4 of ".png" make 255 bytes, the longest name common Linux file systems
    // allow. A temporary name made by lengthening this one would be refused.
    const std::string longName = std::string(251, 'n') + ".png";
    // One row for each kind of destination. The functions capture by reference and call at() only
    // when run, so they see the folder_ that the loop has set by then, not its value while the
    // table is built.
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
             // 0640 differs from the 0644 that a new file gets under the usual umask and from the
             // 0600 of a typical temporary file, so finding it afterwards shows that it was
             // carried over.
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
         [&] {
             writeFile(at("target.png"), oldContent);
             // The target is relative, so it counts from the link's folder and not from the
             // directory the program runs in.
             fs::create_symlink("target.png", at("link.png"));
             return at("link.png");
         },
         "",
         0,
         "",
         {"link.png", "target.png"},
         [&] {
             EXPECT_EQ(fs::read_symlink(at("link.png")), "target.png");
             EXPECT_TRUE(isPicture(at("target.png")));
         }},
        {"link to a file not there yet: made beside the link",
         [&] {
             // The link dangles at this point; the run has to create the target and leave the link
             // alone.
             fs::create_symlink("target.png", at("link.png"));
             return at("link.png");
         },
         "",
         0,
         "",
         {"link.png", "target.png"},
         [&] {
             EXPECT_EQ(fs::read_symlink(at("link.png")), "target.png");
             EXPECT_TRUE(isPicture(at("target.png")));
         }},
        {"FIFO read by another program",
         [&] {
             mkfifo(at("pipe.png").c_str(), 0644);
             // The reader has to be started before the run, because a program opening the FIFO for
             // writing waits for one.
             readFifo(at("pipe.png"));
             return at("pipe.png");
         },
         "",
         0,
         "",
         {"pipe.png"},
         [&] {
             // Joining comes first: only then are the received bytes complete and free to read.
             finishReading(at("pipe.png"));
             EXPECT_TRUE(fs::is_fifo(at("pipe.png")));
             // The copy goes into the test's folder, outside the row's folder, so that the PNG
             // reader can open it by name.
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
             // Mode 0444 also refuses the file's own owner, so the row gives the same outcome when
             // the tests do not run as root and the wrapper is empty.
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
             // Without write permission on the folder no file can be made in it, neither the
             // picture nor a temporary one.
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
         "(File too large)",
         {},
         [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row uses the same name "row", on which the expected messages with "/row/" rely, and
        // starts from an empty folder.
        folder_ = dir_ / "row";
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        // Must follow the setting of folder_, from which the destination is built, and precede the
        // run that needs it.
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
        // Compares the complete listing, so a temporary file left behind fails the row whether the
        // run succeeded or not. It comes before the check, which may itself change things.
        EXPECT_EQ(entries(folder_), c.left);
        c.check();
    }
}

// Device nodes of the test's own with the numbers of /dev/null and /dev/full: as root,
// the system's nodes are never pointed at.
TEST_F(SnapshotDestination, ADeviceIsWrittenIntoNotReplaced) {
    // On Linux, major number 1 with minor 3 is the null device, and with minor 7 the full device,
    // which answers each write with "No space left on device".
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
            // Even root may be refused here, as in a container without the right to make nodes;
            // the test is then skipped, not failed.
            if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0)
                GTEST_SKIP() << "making a device node is not permitted here";
        }
        const Result r = runTo(device);
        EXPECT_EQ(r.status, c.status) << r.out;
        if (c.status != 0) {
            EXPECT_EQ(r.out, c.message + device +
                                 " (No space left on device); check that its folder exists, "
                                 "is writable and has free space\n");
        }
        struct stat info {};
        ASSERT_EQ(stat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        // A regular file put in the device's place would fail the check above; the number shows
        // that it is still the same device.
        EXPECT_EQ(info.st_rdev, makedev(1, c.minor));
    }
    if (geteuid() == 0) {
        // Both nodes remain and nothing else was left beside them. Without root the system's
        // devices were used and this folder stayed unused.
        EXPECT_EQ(entries(folder_), (std::set<std::string>{"full", "null"}));
    }
}

// A program whose writes wait, so that a signal finds the snapshot half written.
// One signal lets the picture be finished, then gives its status; a second one ends at
// once. Either way no temporary file is left and the path holds a whole file.
TEST_F(Binary, ASignalWhileTheSnapshotIsWrittenFinishesItOrLeavesTheFileAsItWas) {
    const std::string out = path("out.png");
    const struct {
        int signal;
        bool twice;
    } cases[] = {{SIGTERM, false}, {SIGINT, true}, {SIGHUP, true}};
    for (const auto& [signal, twice] : cases) {
        SCOPED_TRACE(signal);
        // Each round starts in a fresh folder of the same name, so out stays valid and the listing
        // below starts from one known file.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        writeFile(out, "the picture before\n");
        const Started writer = start(
            {QUELIX_SLOW_WRITER, "--headless", "--seed", "1", "--frames", "10", "--snapshot", out});
        ASSERT_GT(writer.pid, 0);

        // Waits for the temporary file, with a limit so that a fault fails the test.
        bool writing = false;
        // 6000 tries of 10 milliseconds give about a minute. Any name other than out.png counts as
        // the temporary file, which shows that writing has begun.
        for (int tries = 0; tries < 6000 && !writing; ++tries) {
            for (const std::string& name : entries(dir_))
                writing = writing || name != "out.png";
            if (!writing)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(writing) << "no temporary file appeared";
        kill(writer.pid, signal);
        if (twice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // signals do not queue
            kill(writer.pid, signal);
        }
        // The program is expected to exit by itself with this code, 143 for SIGTERM, which is 15.
        // A death by the signal itself would not match, because the comparison also requires that
        // no signal ended the run.
        EXPECT_EQ(finish(writer), 128 + signal);
        EXPECT_EQ(entries(dir_), std::set<std::string>{"out.png"});
        // After two signals the old text must be intact; after one the new picture must be
        // complete.
        if (twice) {
            EXPECT_EQ(contentOf(out), "the picture before\n");
        } else {
            EXPECT_TRUE(isPicture(out));
        }
    }
}

// The glyph is a string because a box-drawing character takes three bytes in UTF-8 and would not
// fit a char.
std::string repeated(int count, const std::string& glyph) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += glyph;
    return text;
}

// The information screen as plain console lines.
std::string infoScreen() {
    // The frame is 48 columns wide inside: 19 + 10 + 19 for the title line and 6 + 36 + 6 for the
    // line below it. A title of another length needs its blanks changed to match.
    const std::string margin(14, ' ');
    const std::string side = "║";
    return margin + "╔" + repeated(48, "═") + "╗\n" + margin + side + std::string(19, ' ') +
           "Quelix 1.1" + std::string(19, ' ') + side + "\n" + margin + side +
           std::string(48, ' ') + side + "\n" + margin + side + std::string(6, ' ') +
           "Remnants of lines that would not go." + std::string(6, ' ') + side + "\n" + margin +
           "╚" + repeated(48, "═") + "╝\n" + "\n" + repeated(80, "─") +
           "\n"
           "Syntax: QUELIX [SWITCHES]  Switches are not case sensitive.  Valid switches are:\n"
           "\n"
           "/Dxx   (D)elay factor for faster machines.  Valid range: 0-9999999.  Default 0.\n"
           "/Lxx   (L)ines for generating screen patterns.  Valid range: 3-32.  Default 4.\n"
           "/Cxx   (C)olor xx for single color (try it).  Valid range: 1-15.  Default 7.\n"
           "/M     (M)ulticolor.  Each line is a different color.  /M will override /C.\n"
           "/V     (V)ary colors.  Color shifts every bounce.  Really wild with /M and /N.\n"
           "/Nxx   (N)oise frequency xx enabled.  Valid range: 100-7000.  /N alone = Random.\n"
           "/?        Displays this screen, then exits.  Main program will not execute.\n"
           "\n"
           "SPACEBAR    while running freezes the screen.  Press again to continue running.\n";
}

// No window opens for the help path, so it needs no --headless.
TEST_F(Binary, HelpSwitchesPrintTheInformationScreenWithoutGraphics) {
    // The switches are quoted for the shell, since an unquoted /? is a pattern that could match a
    // name in the root folder. The last case therefore arrives as one argument with a blank in it.
    for (const std::string help : {"/?", "/h", "/HELP", "/L5 /?"}) {
        const Result r = run("--snapshot " + path("never.png") + " '" + help + "'");
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out, infoScreen()) << help;
        EXPECT_FALSE(std::filesystem::exists(path("never.png")))
            << help << ": no graphics, no snapshot";
    }
}

TEST_F(Binary, AnAnimationEndedByItsFrameCountShowsTheInformationScreen) {
    const Result r = run("--headless --seed 3 --frames 50 /L5 /M /V /N /D2");
    EXPECT_EQ(r.status, 0);
    // The comparison covers the whole output, so any other line, a warning from the sound or
    // graphics side included, fails the test.
    EXPECT_EQ(r.out, infoScreen());
}

TEST_F(Binary, ABadSwitchValuePrintsTheErrorReportAndExitsTwo) {
    // The token is the text the report must name: in upper case, and with a closing blank when
    // more of the command tail follows. So "/c99999" gives "/C99999" and "/L40000 /M" gives
    // "/L40000 ". In the last row the error wins over the request for help.
    const struct {
        std::string arguments;
        std::string token;
    } cases[] = {
        {"/L40000", "/L40000"},         {"/c99999", "/C99999"},     {"'/L40000 /M'", "/L40000 "},
        {"/L40000 /M", "/L40000 "},  // separate arguments are joined by a blank
        {"/C40000 /L40000", "/L40000"}, {"/L40000 /?", "/L40000 "},
    };
    for (const auto& c : cases) {
        const Result r = run("--snapshot " + path("never.png") + " " + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        // The token is followed directly by the line breaks, so its closing blank, where there is
        // one, is compared as well.
        EXPECT_EQ(r.out, "\n\n         QUELIX Error: 6    Cause: " + c.token +
                             "\n\nType QUELIX /? for help on valid command line switches.\n")
            << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(path("never.png")));
    }
}

}  // namespace
