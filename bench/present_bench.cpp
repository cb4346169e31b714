/*
 * Times three ways of turning the figure's framebuffer into 32-bit window pixels, all writing to
 * one shared buffer. Each benchmark restarts the same seeded four-line figure, then in every round
 * steps it one frame off the clock and times only the conversion. They differ in how much is
 * repainted: everything by a plain loop, everything by the painter, or what the painter finds
 * changed.
 */
#include "present_bench.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "control/startup.h"
#include "devices/display.h"
#include "draw_bench.h"
#include "parts/picture/screen_painter.h"

namespace {

constexpr int factor = 2;
constexpr int width = screenWidth * factor;
constexpr int height = screenHeight * factor;

std::vector<std::uint32_t> windowPixels(static_cast<std::size_t>(width) * height);
// Holds a raw pointer into windowPixels, so it must be defined after that vector, and the vector
// must never be resized.
const PixelTarget target{windowPixels.data(), width, height, width, {}};

void counted(benchmark::State& state) {
    // One present a round, scaled by the rounds and divided by the timed seconds: 1000 rounds in
    // 0.05 s give 20,000, which the table prints as 50 us.
    state.counters["presents_per_s"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// Every pixel through the palette, each a square of factor x factor.
void plainConversion(benchmark::State& state) {
    startSeededFigure(4);
    for (auto _ : state) {
        state.PauseTiming();
        runFrame();
        state.ResumeTiming();
        // Rebuilt every round, so the palette's conversion counts in the time.
        std::array<std::uint32_t, attributeCount> colors{};
        for (int a = 0; a < attributeCount; ++a)
            colors[a] = target.format.pixel(palette()[a]);
        const std::uint8_t* pixels = framebuffer();
        for (int y = 0; y < screenHeight; ++y) {
            // At factor 2, y = 3 starts at window row 6, and x = 5 fills columns 10 and 11 of rows
            // 6 and 7.
            std::uint32_t* row = windowPixels.data() + static_cast<std::size_t>(y) * factor * width;
            for (int x = 0; x < screenWidth; ++x) {
                const std::uint32_t c = colors[pixels[y * screenWidth + x]];
                for (int dy = 0; dy < factor; ++dy) {
                    for (int dx = 0; dx < factor; ++dx)
                        row[dy * width + x * factor + dx] = c;
                }
            }
        }
        benchmark::ClobberMemory();
    }
    counted(state);
}

void wholeFrame(benchmark::State& state) {
    startSeededFigure(4);
    ScreenPainter painter;
    for (auto _ : state) {
        state.PauseTiming();
        runFrame();
        state.ResumeTiming();
        // Retargeting each round is what makes the painter paint the whole frame again.
        painter.retarget(target);
        benchmark::DoNotOptimize(painter.paint(framebuffer(), palette(), takePresenterRows()));
        benchmark::ClobberMemory();
    }
    counted(state);
}

void oneFrame(benchmark::State& state) {
    startSeededFigure(4);
    ScreenPainter painter;
    painter.retarget(target);
    // The first full paint is done before the loop, leaving one frame's changes to each timed
    // round.
    painter.paint(framebuffer(), palette(), takePresenterRows());
    for (auto _ : state) {
        state.PauseTiming();
        runFrame();
        state.ResumeTiming();
        benchmark::DoNotOptimize(painter.paint(framebuffer(), palette(), takePresenterRows()));
        benchmark::ClobberMemory();
    }
    counted(state);
}

}  // namespace

void registerPresentBenchmarks() {
    benchmark::RegisterBenchmark("present/plain", plainConversion)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("present/whole", wholeFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("present/frame", oneFrame)->Unit(benchmark::kMicrosecond);
}
