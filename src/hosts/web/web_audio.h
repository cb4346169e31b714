#pragma once

#include <vector>

#include "devices/tone.h"

// The tone schedule handed to the page's sound (web/page-audio.js), which plays it on its
// audio thread with the desktop's synthesis and device timeline. Muted: nothing is handed
// over; the tone queue keeps the timing.
class WebAudio {
  public:
    explicit WebAudio(bool muted) : muted_(muted) {}

    // The page's sound switch: muting silences what sounds at once; unmuting hands over
    // the tones the queue holds (the sounding one first), so the sound comes back at once.
    void setMuted(bool muted, double now, const std::vector<Tone>& queued);

    void toneScheduled(const Tone& tone);
    void tonesCut(double at);

  private:
    bool muted_;
};
