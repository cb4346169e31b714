// drawLine beside the plain references, on sets of lines and on the figure's frames.
#include "draw_bench.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "control/startup.h"
#include "control/switches.h"
#include "devices/display.h"
#include "devices/host.h"
#include "devices/keyboard.h"
#include "devices/machine.h"
#include "devices/pace.h"
#include "devices/random.h"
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

// The exact pixels of some drawLine calls, worked out beforehand: storing them with nothing
// computed is the limit of any way of drawing those lines.
struct PixelStores {
    std::vector<std::uint32_t> offsets;
    std::vector<std::size_t> ends;  // where each call's offsets end
    std::vector<std::uint8_t> attributes;
};

PixelStores storesOf(const std::vector<DrawCall>& calls) {
    PixelStores stores;
    for (const DrawCall& c : calls) {
        referenceLineOffsets(c.x1, c.y1, c.x2, c.y2, stores.offsets);
        stores.ends.push_back(stores.offsets.size());
        stores.attributes.push_back(static_cast<std::uint8_t>(c.attribute & 0x0F));
    }
    return stores;
}

void store(const PixelStores& stores) {
    std::uint8_t* screen = referenceScreen.data();
    std::size_t i = 0;
    for (std::size_t call = 0; call < stores.ends.size(); ++call) {
        const std::uint8_t attribute = stores.attributes[call];
        for (const std::size_t end = stores.ends[call]; i < end; ++i)
            screen[stores.offsets[i]] = attribute;
    }
}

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

void storeSet(benchmark::State& state, const LineSet& set, const PixelStores& stores) {
    for (auto _ : state) {
        store(stores);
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

// What the store limit's list of pixels may take and still stay in a core's own cache.
constexpr std::size_t cachedListBytes = 256 * 1024;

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

void storeFrames(benchmark::State& state, const std::vector<PixelStores>& frames) {
    std::size_t next = 0;
    for (auto _ : state) {
        store(frames[next]);
        next = (next + 1) % frames.size();
        benchmark::ClobberMemory();
    }
    countFrames(state);
}

}  // namespace

void registerDrawBenchmarks() {
    static std::deque<PixelStores> setStores;  // stays where it is as it grows
    for (const LineSet& set : lineSets()) {
        for (const Drawer& drawer : drawers) {
            benchmark::RegisterBenchmark(
                ("lines/" + set.name + "/" + drawer.name).c_str(),
                [&set, &drawer](benchmark::State& s) { drawSet(s, set, drawer); })
                ->Unit(benchmark::kMicrosecond);
        }
        std::vector<DrawCall> calls;
        for (const BenchLine& l : set.lines)
            calls.push_back({l.x1, l.y1, l.x2, l.y2, 7});
        const PixelStores& stores = setStores.emplace_back(storesOf(calls));
        benchmark::RegisterBenchmark(
            ("lines/" + set.name + "/stores").c_str(),
            [&set, &stores](benchmark::State& s) { storeSet(s, set, stores); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (const int lineCount : {4, 32}) {
        const std::string prefix = "frame_" + std::to_string(lineCount) + "/";
        benchmark::RegisterBenchmark((prefix + "program").c_str(), [lineCount](
                                                                       benchmark::State& s) {
            programFrame(s, lineCount);
        })->Unit(benchmark::kNanosecond);
        // As many of the first frames as the store limit's list of pixels keeps in the
        // processor's cache, so that it costs only its stores; every way replays those.
        static std::deque<std::vector<Frame>> recorded;  // stays where it is as it grows
        std::vector<Frame>& frames =
            recorded.emplace_back(recordFrames(static_cast<std::int16_t>(lineCount)));
        static std::deque<std::vector<PixelStores>> frameStores;
        std::vector<PixelStores>& stores = frameStores.emplace_back();
        std::size_t storedPixels = 0;
        for (const Frame& frame : frames) {
            stores.push_back(storesOf(frame));
            storedPixels += stores.back().offsets.size();
            if (storedPixels * sizeof(std::uint32_t) >= cachedListBytes)
                break;
        }
        frames.resize(stores.size());
        for (const Drawer& drawer : drawers) {
            benchmark::RegisterBenchmark((prefix + drawer.name).c_str(), [&frames, &drawer](
                                                                             benchmark::State& s) {
                replayFrames(s, frames, drawer);
            })->Unit(benchmark::kNanosecond);
        }
        benchmark::RegisterBenchmark((prefix + "stores").c_str(), [&stores](benchmark::State& s) {
            storeFrames(s, stores);
        })->Unit(benchmark::kNanosecond);
    }
}
