/*
 * Times whole runs of a separate program by the wall clock, process start included, and turns them
 * into counters for the results table. Each benchmark spawns its binary twice, first for one frame
 * and then for many, so that start-up can be subtracted from the frame rate. The spawning helper
 * hands back the elapsed time with a success flag, and a failed run ends the benchmark with an
 * error.
 */
#include "headless_run_bench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct RunResult {
    double seconds = 0;
    bool ok = false;
};

// Runs the binary headless with its output thrown away, as `quelix --headless --seed 1
// --frames N [/LN] </dev/null >/dev/null`.
RunResult runHeadless(const std::string& binary, long long frames, int lineCount) {
    std::vector<std::string> args = {binary, "--headless", "--seed",
                                     "1",    "--frames",   std::to_string(frames)};
    // Four lines are left to the program's own default; 32 adds "/L32".
    if (lineCount != 4)
        args.push_back("/L" + std::to_string(lineCount));
    std::vector<char*> argv;
    // These pointers reach into the strings of args, so args must stay unchanged until the spawn;
    // the closing null marks the end of the list.
    argv.reserve(args.size() + 1);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    RunResult result;
    // Without a child there is nothing to wait for, and ok is still false.
    if (spawned != 0)
        return result;
    int status = 0;
    waitpid(child, &status, 0);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal counts as failed, as does one with a non-zero exit status.
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

void headlessRun(benchmark::State& state, const std::string& binary, int lineCount) {
    // About a second of frames for today's program at either size.
    const long long frames = lineCount == 4 ? 200000 : 25000;
    for (auto _ : state) {
        const RunResult one = runHeadless(binary, 1, lineCount);
        const RunResult many = runHeadless(binary, frames, lineCount);
        if (!one.ok || !many.ok) {
            state.SkipWithError(("the headless run of " + binary + " failed").c_str());
            return;
        }
        state.SetIterationTime(many.seconds);
        // The one-frame run stands for start-up plus one frame, so the difference covers frames -
        // 1. With 200000 frames in 1.01 s and one in 0.01 s, that is 199999 / 1.00 per second. The
        // floor keeps the divisor positive when timing noise makes the difference zero or
        // negative.
        state.counters["frames_per_s"] =
            static_cast<double>(frames - 1) / std::max(many.seconds - one.seconds, 1e-9);
        state.counters["first_frame_ms"] = one.seconds * 1e3;
    }
}

}  // namespace

void registerHeadlessRunBenchmarks() {
    std::vector<std::pair<std::string, std::string>> binaries = {{"quelix", QUELIX_BINARY}};
    if (const char* baseline = std::getenv("QUELIX_BASELINE"))
        binaries.emplace_back("today", baseline);
    for (const int lineCount : {4, 32}) {
        for (const auto& [name, binary] : binaries) {
            // The lambda copies the path because the list of binaries is gone by the time the
            // benchmarks run.
            benchmark::RegisterBenchmark(("run_" + std::to_string(lineCount) + "/" + name).c_str(),
                                         [binary = binary, lineCount](benchmark::State& s) {
                                             headlessRun(s, binary, lineCount);
                                         })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    }
}
