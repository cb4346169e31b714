/*
 * Checks a tone's range and charges its cost before queueing it, a step that may wait for earlier
 * tones.
 */
#include "devices/sound_tone.h"

#include <string>

#include "devices/pace.h"
#include "devices/program_end.h"
#include "devices/sound.h"

namespace {
constexpr double toneCostUs = 20;
}  // namespace

void soundTone(int frequency, float ticks) {
    // The negated test also catches a NaN length, which fails both comparisons.
    if (frequency < 37 || frequency > 32767 || !(ticks >= 0 && ticks <= 65535)) {
        fatalError("a tone of " + std::to_string(frequency) + " Hz for " + std::to_string(ticks) +
                   " ticks was requested; this is a fault of the program");
    }
    chargeMachineTime(toneCostUs);
    queueTone(frequency, ticks);
}
