#pragma once

#include <array>

#include "parts/sound/device_timeline.h"
#include "parts/sound/tone_synth.h"
#include "platform/sound.h"

// The tone schedule for the page's Web Audio node, which asks for a block of samples
// whenever it needs one, on the same thread as the program. Muted: the node stays silent;
// the tone queue keeps the timing.
class WebAudio {
  public:
    static constexpr int sampleRate = 48000;
    static constexpr int blockFrames = 2048;  // about 43 ms

    explicit WebAudio(bool muted);

    // The page's sound control: while muted, tones are not heard.
    void setMuted(bool muted) { muted_ = muted; }

    void toneScheduled(const Tone& tone);
    void tonesCut(double at);

    // The next block, asked for at `now` on the wall clock; null when muted.
    const float* renderBlock(double now);

  private:
    bool muted_;
    ToneSynth synth_{sampleRate};
    DeviceTimeline timeline_;
    std::array<float, blockFrames> block_{};
};
