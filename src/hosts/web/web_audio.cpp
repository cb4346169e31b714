/*
 * Passes tone starts and cuts on to the page's quelixAudio object, and drops them while muted.
 */
#include "hosts/web/web_audio.h"

#include <emscripten.h>

namespace {

EM_JS(void, handToneOver, (int frequency, float ticks, double start, double end),
      { quelixAudio.toneScheduled(frequency, ticks, start, end); });
EM_JS(void, handCutOver, (double at), { quelixAudio.tonesCut(at); });

}  // namespace

void WebAudio::setMuted(bool muted, double now, const std::vector<Tone>& queued) {
    if (muted && !muted_)
        handCutOver(now);
    // Taken before muted_ changes, because the replay goes through toneScheduled, which drops
    // every tone while muted_ is still set.
    const bool unmuted = muted_ && !muted;
    muted_ = muted;
    if (unmuted) {
        for (const Tone& tone : queued)
            toneScheduled(tone);
    }
}

void WebAudio::toneScheduled(const Tone& tone) {
    if (!muted_)
        handToneOver(tone.frequency, tone.ticks, tone.start, tone.end);
}

void WebAudio::tonesCut(double at) {
    if (!muted_)
        handCutOver(at);
}
