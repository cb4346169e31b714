#pragma once

#include <vector>

#include "devices/tone.h"

// The tone generator: one sounding tone and up to 38 waiting, played back to back on the
// wall clock in ticks of 1/18.2 s.
inline constexpr int maxWaitingTones = 38;

void resetSound();
void setBackgroundSound();
// A tone of the frequency for the ticks, as soundTone checked it: after the tones before
// it, or at once with background sound; while the queue is full, waits for a place.
void queueTone(int frequency, float ticks);
void ringBell();
// Cuts off the sounding tone and those waiting.
void stopSound();

// The sounding tone first, then those waiting, as of the clock's now. Only reads.
std::vector<Tone> queuedTones();
