/*
 * Times the symbol encoder on a seeded figure, once painting a full picture and once only the rows
 * that differ from the picture before. Each run draws frames, lets SentPicture work out the
 * changes, and passes them to the encoder.
 */
#include "symbols_bench.h"

#include <benchmark/benchmark.h>

#include "control/startup.h"
#include "devices/display.h"
#include "draw_bench.h"
#include "parts/terminal/picture_changes.h"
#include "parts/terminal/symbol_encoder.h"

namespace {

// An iteration paints one picture, so the 1 is multiplied by the iterations and divided by the
// measured time: 500 paints in 2 s give 250.
void counted(benchmark::State& state) {
    state.counters["pictures_per_s"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

PictureLayout layoutOf(const TerminalGeometry& terminal) {
    return {pictureCells(terminal, PictureKind::symbols), cellSize(terminal)};
}

// Every cell of the picture matched and sent, as on a cleared screen.
void wholePicture(benchmark::State& state) {
    startSeededFigure(4);
    for (int i = 0; i < 200; ++i)
        runFrame();
    const auto encoder = makeSymbolEncoder(CellColors::indexed256, layoutOf({200, 60}));
    SentPicture sent;
    // Taken once, before the loop, so that the timing covers painting alone.
    const RowChanges& changes = sent.take(framebuffer(), palette());
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder->paint({framebuffer(), &palette(), &changes, true}));
    counted(state);
}

// What the figure changed in the frames between two pictures, matched and sent.
void changedPicture(benchmark::State& state) {
    startSeededFigure(4);
    const auto encoder = makeSymbolEncoder(CellColors::indexed256, layoutOf({80, 25}));
    SentPicture sent;
    // The first full paint stays untimed; later takes then hold just what the new frames changed.
    encoder->paint({framebuffer(), &palette(), &sent.take(framebuffer(), palette()), true});
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i)
            runFrame();
        // Finding the changes is timed together with painting them.
        state.ResumeTiming();
        benchmark::DoNotOptimize(encoder->paint(
            {framebuffer(), &palette(), &sent.take(framebuffer(), palette()), false}));
    }
    counted(state);
}

}  // namespace

void registerSymbolBenchmarks() {
    benchmark::RegisterBenchmark("symbols/whole", wholePicture)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("symbols/changed", changedPicture)
        ->Arg(5)
        ->Unit(benchmark::kMicrosecond);
}
