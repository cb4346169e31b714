/*
 * Keeps a ring of tones whose start and end are wall-clock times, so a tone is over once the clock
 * passes its end. soundTone and queuedTones first retire ended tones through advance. In the
 * foreground soundTone waits for silence before it adds a tone; in the background it sleeps only
 * while the ring is full.
 */
#include "platform/sound.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/pace.h"
#include "platform/program_end.h"

namespace {

constexpr double toneCostUs = 20;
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

// The 0 for an empty ring lets max() in soundTone pick the current time.
double lastEnd() {
    return count == 0 ? 0 : tones[(head + count - 1) % capacity].end;
}

void waitUntilSilent() {
    if (count == 0)
        return;
    wallClock().sleepUntil(lastEnd());
    advance(wallClock().now());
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

void soundTone(int frequency, float ticks) {
    // Written as a negated range so that NaN ticks are refused too.
    if (frequency < 37 || frequency > 32767 || !(ticks >= 0 && ticks <= 65535)) {
        fatalError("a tone of " + std::to_string(frequency) + " Hz for " + std::to_string(ticks) +
                   " ticks was requested; this is a fault of the program");
    }
    chargeMachineTime(toneCostUs);
    advance(wallClock().now());
    if (!background)
        waitUntilSilent();
    // advance frees a slot only once the clock has reached that tone's end, so the count is
    // checked again.
    while (count == capacity) {
        wallClock().sleepUntil(tones[head].end);
        advance(wallClock().now());
    }
    const double start = std::max(wallClock().now(), lastEnd());
    tones[(head + count) % capacity] = {frequency, ticks, start, start + ticks / ticksPerSecond};
    ++count;
}

void ringBell() {
    waitUntilSilent();
    activeHost().ringBell();
}

// Keeps the background mode, which resetSound clears.
void stopSound() {
    head = 0;
    count = 0;
}

std::vector<Tone> queuedTones() {
    advance(wallClock().now());
    std::vector<Tone> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.push_back(tones[(head + i) % capacity]);
    return result;
}
