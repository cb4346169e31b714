#include "hosts/web/web_audio.h"

namespace {

constexpr double blockSeconds = static_cast<double>(WebAudio::blockFrames) / WebAudio::sampleRate;
// A block asked for now sounds once the one before it has played.
constexpr double latencySeconds = blockSeconds;
// The node's requests wait for the page's other work, so they wander more than a device's.
constexpr double timelineToleranceSeconds = 0.03;
// Tones begin as they are scheduled, but a block covers a stretch that has begun by then:
// everything is heard one latency and one block later, so each tone is heard whole.
constexpr double lagSeconds = latencySeconds + blockSeconds;

}  // namespace

WebAudio::WebAudio(bool muted)
    : muted_(muted), timeline_(sampleRate, latencySeconds, timelineToleranceSeconds) {}

void WebAudio::toneScheduled(const Tone& tone) {
    if (!muted_)
        synth_.schedule(tone);
}

void WebAudio::tonesCut(double at) {
    if (!muted_)
        synth_.cut(at);
}

const float* WebAudio::renderBlock(double now) {
    if (muted_)
        return nullptr;
    synth_.render(block_, timeline_.blockStart(now, blockFrames) - lagSeconds);
    return block_.data();
}
