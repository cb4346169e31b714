// drawLine beside the plain references, on sets of lines and on the figure's frames.
#include "draw_bench.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "control/startup.h"
#include "control/switches.h"
#include "devices/display.h"
#include "devices/host.h"
#include "devices/keyboard.h"
#include "devices/machine.h"
#include "devices/pace.h"
#include "devices/random.h"
#include "devices/screen_size.h"
#include "devices/tail.h"
#include "figure/colors.h"
#include "figure/figure.h"
#include "figure/options.h"
#include "line_sets.h"
#include "support/reference_line.h"
#include "textbook_line.h"

namespace {

Screen referenceScreen;

struct DrawCall {
    float x1, y1, x2, y2;
    int attribute;
};

// The three ways of drawing a line that are compared.
void exact(const DrawCall& c) {
    drawLine(c.x1, c.y1, c.x2, c.y2, c.attribute);
}
void today(const DrawCall& c) {
    referenceDrawLine(referenceScreen, c.x1, c.y1, c.x2, c.y2, c.attribute);
}
void textbook(const DrawCall& c) {
    textbookLine(referenceScreen.data(), c.x1, c.y1, c.x2, c.y2, c.attribute);
}

struct Drawer {
    const char* name;
    void (*draw)(const DrawCall&);
};
const Drawer drawers[] = {{"drawLine", exact}, {"today", today}, {"textbook", textbook}};

// The stores a line needs at the least: one for each row it sets pixels in, which is one
// a pixel where it is steep and one a run, however long, where it is shallow.
double storesNeeded(const DrawCall& c) {
    static std::vector<std::uint32_t> offsets;
    offsets.clear();
    referenceLineOffsets(c.x1, c.y1, c.x2, c.y2, offsets);
    double stores = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (i == 0 || offsets[i] / screenWidth != offsets[i - 1] / screenWidth)
            ++stores;
    }
    return stores;
}

void storeOne(volatile std::uint8_t* p, std::uint8_t value) {
    *p = value;
}
// Stores the value at p[k] for each k, written out one by one.
template <std::size_t... k>
void storeEach(volatile std::uint8_t* p, std::uint8_t value, std::index_sequence<k...> /*k*/) {
    (storeOne(p + k, value), ...);
}

// The machine's store rate: single bytes stored one after another into a buffer that stays
// in the core's first-level cache, with nothing else to do; volatile keeps each one a store
// of its own, and sixteen a turn of the loop leave the loop's own work out of the count.
void storeRate(benchmark::State& state) {
    constexpr std::size_t bytes = 16 * 1024;
    constexpr std::size_t turn = 16;
    static std::array<std::uint8_t, bytes> buffer;
    volatile std::uint8_t* const p = buffer.data();
    std::uint8_t value = 1;
    for (auto _ : state) {
        for (std::size_t i = 0; i < bytes; i += turn)
            storeEach(p + i, value, std::make_index_sequence<turn>{});
        ++value;
    }
    state.counters["stores_per_s"] = benchmark::Counter(
        static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate);
}

std::map<std::string, StoreNeeds> needs;

void countPixelsAndCalls(benchmark::State& state, const LineSet& set) {
    state.counters["pixels_per_s"] = benchmark::Counter(
        static_cast<double>(set.pixels), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["calls_per_s"] = benchmark::Counter(
        static_cast<double>(set.lines.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void drawSet(benchmark::State& state, const LineSet& set, const Drawer& drawer) {
    int attribute = 1;
    for (auto _ : state) {
        for (const BenchLine& l : set.lines)
            drawer.draw({l.x1, l.y1, l.x2, l.y2, attribute});
        attribute = attribute % 15 + 1;
        benchmark::ClobberMemory();
    }
    countPixelsAndCalls(state, set);
}

void countFrames(benchmark::State& state) {
    state.counters["frames_per_s"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// A host that shows nothing: unpaced, the run never sleeps.
class QuietHost : public Host {
  public:
    void sleepUntil(double /*deadline*/) override {}
};

}  // namespace

void startSeededFigure(int lineCount) {
    static QuietHost host;
    setActiveHost(host);
    resetMachine();
    startRandom(1);
    setCommandArguments({"/L" + std::to_string(lineCount)});
    startFigure();
}

namespace {

// The program's own frame: the figure steps, erases and draws its lines, and polls.
void programFrame(benchmark::State& state, int lineCount) {
    startSeededFigure(lineCount);
    for (auto _ : state)
        runFrame();
    countFrames(state);
}

// The drawLine calls of the figure's first frames, to replay through each way of drawing.
using Frame = std::vector<DrawCall>;

std::vector<Frame> recordFrames(std::int16_t lineCount) {
    constexpr int frameCount = 2048;
    startSeededFigure(lineCount);
    const Figure& f = figure();
    std::vector<Frame> frames(frameCount);
    for (Frame& frame : frames) {
        for (std::int16_t i = 1; i <= lineCount; ++i) {
            const int j = i < lineCount ? i + 1 : 1;
            frame.push_back({f.x[i], f.y[i], f.x[j], f.y[j], 0});
            stepVertex(i);
            frame.push_back({f.x[i], f.y[i], f.x[j], f.y[j], f.attr[i]});
        }
    }
    return frames;
}

void replayFrames(benchmark::State& state, const std::vector<Frame>& frames, const Drawer& drawer) {
    std::size_t next = 0;
    for (auto _ : state) {
        for (const DrawCall& call : frames[next])
            drawer.draw(call);
        next = (next + 1) % frames.size();
        benchmark::ClobberMemory();
    }
    countFrames(state);
}

}  // namespace

const std::map<std::string, StoreNeeds>& storeNeeds() {
    return needs;
}

void registerDrawBenchmarks() {
    benchmark::RegisterBenchmark("stores/rate", storeRate)->Unit(benchmark::kNanosecond);
    for (const LineSet& set : lineSets()) {
        for (const Drawer& drawer : drawers) {
            benchmark::RegisterBenchmark(
                ("lines/" + set.name + "/" + drawer.name).c_str(),
                [&set, &drawer](benchmark::State& s) { drawSet(s, set, drawer); })
                ->Unit(benchmark::kMicrosecond);
        }
        StoreNeeds& need = needs["lines/" + set.name];
        need.pixels = static_cast<double>(set.pixels);
        need.calls = static_cast<double>(set.lines.size());
        for (const BenchLine& l : set.lines)
            need.stores += storesNeeded({l.x1, l.y1, l.x2, l.y2, 7});
    }
    for (const int lineCount : {4, 32}) {
        const std::string prefix = "frame_" + std::to_string(lineCount);
        benchmark::RegisterBenchmark((prefix + "/program").c_str(), [lineCount](
                                                                        benchmark::State& s) {
            programFrame(s, lineCount);
        })->Unit(benchmark::kNanosecond);
        static std::deque<std::vector<Frame>> recorded;  // stays where it is as it grows
        const std::vector<Frame>& frames =
            recorded.emplace_back(recordFrames(static_cast<std::int16_t>(lineCount)));
        for (const Drawer& drawer : drawers) {
            benchmark::RegisterBenchmark(
                (prefix + "/" + drawer.name).c_str(),
                [&frames, &drawer](benchmark::State& s) { replayFrames(s, frames, drawer); })
                ->Unit(benchmark::kNanosecond);
        }
        // A frame's stores, on average over the frames replayed.
        StoreNeeds& need = needs[prefix];
        for (const Frame& frame : frames) {
            for (const DrawCall& call : frame)
                need.stores += storesNeeded(call);
        }
        need.stores /= static_cast<double>(frames.size());
    }
}
