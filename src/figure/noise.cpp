/*
 * Turns a bounce into a tone, taking a number from the random sequence only when the pitch is not
 * fixed.
 */
#include "figure/noise.h"

#include <cmath>

#include "devices/random.h"
#include "devices/sound_tone.h"

namespace {
constexpr int lowestRandomHz = 75;
constexpr int randomPitches = 6925;  // 75 to 6999 Hz
constexpr float toneTicks = 1;
}  // namespace

void playBounceNoise(std::int16_t frequency) {
    if (frequency != 0) {
        soundTone(frequency, toneTicks);
        return;
    }
    // A draw of 0.5 gives 3462 + 75 = 3537 Hz.
    const int pitch =
        static_cast<int>(std::floor(double{randomUnit()} * randomPitches)) + lowestRandomHz;
    soundTone(pitch, toneTicks);
}
