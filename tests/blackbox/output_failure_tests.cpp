// Standard output that cannot take what is written, and memory that runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "blackbox/binary_support.h"

namespace {

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(Binary, OutputThatCannotBeWrittenEndsWithOneLineAndStatusOne) {
    const struct {
        const char* what;
        const char* arguments;
        const char* redirection;
        const char* reason;
    } cases[] = {
        {"help to a full disk", "--help", ">/dev/full", "No space left on device"},
        {"version to a closed output", "--version", ">&-", "Bad file descriptor"},
        {"the information screen to a full disk", "'/?'", ">/dev/full", "No space left on device"},
        {"the error report to a closed output", "/L40000", ">&-", "Bad file descriptor"},
        {"a headless run's text to a full disk", "--headless --frames 5 /L5", ">/dev/full",
         "No space left on device"},
    };
    for (const auto& c : cases) {
        // Only standard error reaches the pipe; standard output goes where the case says.
        const Result r = shell("{ timeout 60 " + binary + " " + c.arguments + " </dev/null " +
                               c.redirection + "; }");
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.out;
        EXPECT_EQ(lineCount(r.out), 1U) << c.what << ": " << r.out;
        EXPECT_EQ(
            r.out.rfind(std::string("quelix: cannot write to standard output (") + c.reason, 0), 0U)
            << c.what << ": " << r.out;
    }
}

TEST_F(Binary, AReaderThatWentAwayEndsTheRunQuietlyWithItsOwnStatus) {
    const struct {
        const char* arguments;
        int status;
    } cases[] = {{"--help", 0}, {"'/?'", 0}, {"/L40000", 2}};
    for (const auto& c : cases) {
        // The pipe's reader has ended before the program writes a byte.
        shell("{ sleep 0.2; timeout 60 " + binary + " " + c.arguments + " </dev/null 2>" +
              path("stderr") + "; echo $? >" + path("status") + "; } | true");
        EXPECT_EQ(contentOf(path("status")), std::to_string(c.status) + "\n") << c.arguments;
        EXPECT_EQ(contentOf(path("stderr")), "") << c.arguments;
    }
}

// Address space limits from too small to load the program up to enough for the run: every
// run ends by the loader's refusal, by the program's one-line report, or normally; never
// by an uncaught exception.
TEST_F(Binary, RunningOutOfMemoryIsAReportNotACrash) {
#ifdef QUELIX_SANITIZED
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory and fails by itself "
                    "under an address space limit, before the program runs";
#endif
    const std::string tail = "$(for i in $(seq 15); do printf '%0120000d ' 0; done)";
    bool reported = false;
    for (int megabytes = 16; megabytes <= 48; megabytes += 2) {
        const Result r = shell("{ prlimit --as=" + std::to_string(megabytes << 20) + " " + binary +
                               " --headless --frames 1 " + tail + " </dev/null >/dev/null; }");
        const bool loaderRefused = r.status == 127;
        const bool report =
            r.status == 1 && lineCount(r.out) == 1 && r.out.rfind("quelix: out of memory;", 0) == 0;
        EXPECT_TRUE(loaderRefused || report || (r.status == 0 && r.out.empty()))
            << megabytes << " MiB: status " << r.status << ": " << r.out.substr(0, 200);
        reported = reported || report;
    }
    EXPECT_TRUE(reported) << "some limit lets the program start but not finish";
}

}  // namespace
