// Plays a known schedule through the program's own audio device, as the tone queue hands
// tones over: each a little before it starts, with gaps, pauses and changes of pitch between
// them.
// Prints the schedule, one tone a line: start and end in steady-clock seconds (the clock
// CLOCK_MONOTONIC reads), then the pitch.
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "hosts/audio.h"

namespace {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepUntil(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds - now()));
}

constexpr int toneCount = 60;
constexpr double handedAhead = 0.3;  // seconds before its start that a tone is handed over

std::vector<Tone> schedule(double first) {
    std::vector<Tone> tones;
    double start = first;
    for (int k = 0; k < toneCount; ++k) {
        const float ticks = 0.5F + static_cast<float>(k % 4) * 0.5F;
        const double seconds = ticks / ticksPerSecond;
        tones.push_back({600 + (k * 337) % 2400, ticks, start, start + seconds});
        // The gap before the next tone; after the twentieth and the fortieth a pause in which
        // the device rests, longer than an idle PulseAudio sink takes to start.
        start += seconds + (k % 20 == 19 ? 2.5 : 0.02 + (k % 5) * 0.015);
    }
    return tones;
}

}  // namespace

int main() {
    const std::vector<Tone> tones = schedule(now());
    Audio audio(false, false);
    for (const Tone& tone : tones) {
        sleepUntil(tone.start - handedAhead);
        audio.toneScheduled(tone);
    }
    sleepUntil(tones.back().end + 0.1);
    audio.tonesCut(now());
    audio.close();
    for (const Tone& tone : tones)
        std::printf("%.6f %.6f %d\n", tone.start, tone.end, tone.frequency);
    return 0;
}
