/*
 * Schedules tones in a ring of 39 places, each with its start and end on the wall clock. queueTone
 * retires the tones that have ended, waits as the mode demands, appends the new one and tells the
 * host. No timer empties the ring, so ended tones stay in it until a later call advances it.
 */
#include "devices/sound.h"

#include <algorithm>
#include <array>

#include "devices/clock.h"
#include "devices/host.h"

namespace {

constexpr int capacity = maxWaitingTones + 1;  // the sounding tone and those waiting

std::array<Tone, capacity> tones{};
int head = 0;
int count = 0;
bool background = false;

// Retires the tones that have ended by now; the next one sounds as the last one ends.
void advance(double now) {
    while (count > 0 && tones[head].end <= now) {
        head = (head + 1) % capacity;
        --count;
    }
}

double lastEnd() {
    return count == 0 ? 0 : tones[(head + count - 1) % capacity].end;
}

void sleepUntil(double deadline) {
    activeHost().sleepUntil(deadline);
    advance(wallClock().now());
}

void waitUntilSilent() {
    if (count > 0)
        sleepUntil(lastEnd());
}

}  // namespace

void resetSound() {
    head = 0;
    count = 0;
    background = false;
}

void setBackgroundSound() {
    background = true;
}

void queueTone(int frequency, float ticks) {
    advance(wallClock().now());
    if (!background)
        waitUntilSilent();
    // Tested again after each sleep, since advance frees a place only once the head tone's end has
    // passed.
    while (count == capacity)
        sleepUntil(tones[head].end);
    // Begins where the queue ends, or now if it is empty; 9.1 ticks then last 0.5 s.
    const double start = std::max(wallClock().now(), lastEnd());
    Tone& tone = tones[(head + count) % capacity];
    tone = {frequency, ticks, start, start + ticks / ticksPerSecond};
    ++count;
    activeHost().toneScheduled(tone);
}

void ringBell() {
    waitUntilSilent();
    activeHost().ringBell();
}

void stopSound() {
    head = 0;
    count = 0;
    activeHost().tonesCut(wallClock().now());
}

std::vector<Tone> queuedTones() {
    const double now = wallClock().now();
    std::vector<Tone> result;
    for (int i = 0; i < count; ++i) {
        const Tone& tone = tones[(head + i) % capacity];
        // Ended tones are skipped, not retired, so that reading leaves the ring unchanged.
        if (tone.end > now)
            result.push_back(tone);
    }
    return result;
}
