// The page's audio thread: the tone synthesis and the device timeline the desktop uses,
// built as a WebAssembly module of its own for the page's AudioWorklet (web/tone-worklet.js).
// The page hands the tone events over as they happen; each render quantum asks for its
// samples with the time, on the program's clock, at which it will be heard.
#include <emscripten.h>

#include <array>
#include <optional>
#include <span>

#include "parts/sound/device_timeline.h"
#include "parts/sound/tone_synth.h"

namespace {

// The schedule is heard this long after its time: what a tone event takes to reach the
// audio thread, and the quantum that was under way, so that a tone is heard from its start.
constexpr double lagSeconds = 0.05;
constexpr int largestQuantum = 1024;

std::optional<ToneSynth> synth;
std::optional<DeviceTimeline> timeline;
int rate = 0;
std::array<float, largestQuantum> samples{};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void start(int sampleRate) {
    rate = sampleRate;
    synth.emplace(sampleRate);
}

EMSCRIPTEN_KEEPALIVE void toneScheduled(int frequency, float ticks, double start, double end) {
    synth->schedule({frequency, ticks, start, end});
}

EMSCRIPTEN_KEEPALIVE void tonesCut(double at) {
    synth->cut(at);
}

// The next `frames` samples, heard from `heardAt` on; their address in the module's memory.
EMSCRIPTEN_KEEPALIVE float* render(double heardAt, int frames) {
    if (frames > largestQuantum)
        frames = largestQuantum;
    if (!timeline)
        timeline.emplace(rate, heardAt - lagSeconds);
    const std::span<float> block(samples.data(), static_cast<std::size_t>(frames));
    synth->render(block, timeline->blockStart({heardAt, 0, frames}, synth->soundingUntil()));
    return samples.data();
}
}
