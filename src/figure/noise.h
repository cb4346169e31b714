#pragma once

#include <cstdint>

// Queues the one-tick bounce tone: the given pitch, or a random one for 0.
void playBounceNoise(std::int16_t frequency);
