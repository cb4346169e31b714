// The program in a real window: frames per second at speed 1 against what the machine-time
// model gives, and the processor time that waiting costs. Needs a display, for example
//   SDL_VIDEODRIVER=x11 xvfb-run -s '-screen 0 1600x1200x24' build/bench/quelix_bench
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "control/startup.h"
#include "control/switches.h"
#include "devices/clock.h"
#include "devices/display.h"
#include "devices/keyboard.h"
#include "devices/machine.h"
#include "devices/pace.h"
#include "devices/random.h"
#include "devices/tail.h"
#include "devices/text.h"
#include "figure/colors.h"
#include "figure/figure.h"
#include "figure/options.h"
#include "hosts/sdl/window.h"
#include "screens/info_screen.h"

namespace {

constexpr std::uint32_t seed = 1;
constexpr int frames = 600;
constexpr double waitSeconds = 4;

const Clock realClock = wallClock();

// A clock that moves only when its host sleeps: the run takes exactly its machine time.
double modelNow = 0;
const Clock modelClock{[] { return modelNow; }, [] { return 0.0F; }};
class ModelHost : public Host {
  public:
    void sleepUntil(double deadline) override { modelNow = std::max(modelNow, deadline); }
};

// Every thread's processor time, to the microsecond (getrusage counts in whole ticks here).
double processorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

Host& windowHost() {
    static const auto host = makeWindowHost(
        HostServices(Console(stdout, false), TerminalKeyboard(-1, ""), Audio(true, false),
                     std::nullopt, RecordingWriter(std::nullopt)),
        {});
    return *host;  // the default size
}

// The default figure from the same seed each time, on a fresh graphics screen, at speed 1.
void startSeededFigure() {
    resetMachine();
    startPacing(1);
    startRandom(seed);
    startFigure();
}

// The seconds that the frames after the first take at speed 1, on the clock in use.
double secondsForFrames(bool byMachineTime) {
    startSeededFigure();
    runFrame();  // starts the pacing
    const double start = byMachineTime ? machineTime() : wallClock().now();
    for (int f = 0; f < frames; ++f)
        runFrame();
    return (byMachineTime ? machineTime() : wallClock().now()) - start;
}

void BM_FramesAtSpeedOne(benchmark::State& state) {
    for (auto _ : state) {
        const Clock& wall = wallClock();
        ModelHost modelHost;
        setActiveHost(modelHost);
        setClock(modelClock);
        const double model = secondsForFrames(true);
        setClock(wall);
        setActiveHost(windowHost());
        const double real = secondsForFrames(false);
        state.counters["model_fps"] = frames / model;
        state.counters["window_fps"] = frames / real;
        state.counters["window_vs_model"] = model / real;
        if (std::abs(model / real - 1) > 0.1)
            state.SkipWithError("the window's frame rate is more than 10% off the model's");
    }
}

// A key typed into the window after the wait, from another thread as a person would.
std::thread keyAfterWait() {
    return std::thread([] {
        std::this_thread::sleep_for(std::chrono::duration<double>(waitSeconds));
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.text[0] = 'x';
        SDL_PushEvent(&event);
    });
}

// Processor time over real time while the code waits, for a key that comes after a while
// when one is typed; a goal in percent of one core, if any.
template <typename Wait>
void measureWait(benchmark::State& state, bool typeKey, double goalPercent, Wait wait) {
    for (auto _ : state) {
        std::thread typist = typeKey ? keyAfterWait() : std::thread();
        const double cpuStart = processorSeconds();
        const double start = realClock.now();
        wait();
        const double cpu = processorSeconds() - cpuStart;
        const double real = realClock.now() - start;
        if (typist.joinable())
            typist.join();
        state.counters["cpu_percent"] = 100 * cpu / real;
        state.counters["waited_s"] = real;
        if (100 * cpu / real >= goalPercent)
            state.SkipWithError("waiting costs more processor time than its goal");
    }
}

// A frame drawn in the window and shown, so that what is measured next is the wait alone.
void startInWindow() {
    setActiveHost(windowHost());
    startSeededFigure();
    runFrame();
    windowHost().sleepUntil(realClock.now() + 0.5);  // the window's sleep presents
}

void BM_CpuWhileFrozen(benchmark::State& state) {
    startInWindow();
    measureWait(state, true, 2, [] {
        pushKey(" ");
        pollKeys();
    });
}

void BM_CpuDuringTheDelay(benchmark::State& state) {
    startInWindow();
    Options withDelay = options();
    withDelay.delayCount = static_cast<std::int32_t>(waitSeconds / 12e-6);  // 12 us a poll
    setOptions(withDelay);
    // The program's own busy loop, some 83,000 polls a second: measured, with no goal.
    measureWait(state, false, 100, [] { pollKeys(); });
}

void BM_CpuWhileTheInformationScreenWaits(benchmark::State& state) {
    startInWindow();
    measureWait(state, true, 2, [] {
        setTextMode();
        showInfoScreen();
    });
}

BENCHMARK(BM_FramesAtSpeedOne)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CpuWhileFrozen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CpuDuringTheDelay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CpuWhileTheInformationScreenWaits)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
