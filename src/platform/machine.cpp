/*
 * Puts the state that the devices keep between calls back to its starting values, one device after
 * another.
 */
#include "platform/machine.h"

#include "platform/display.h"
#include "platform/figure_cycle.h"
#include "platform/frames.h"
#include "platform/keyboard.h"
#include "platform/pace.h"
#include "platform/program_end.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/tail.h"
#include "platform/text.h"

void resetMachine() {
    resetDisplay();
    resetText();
    // Unlike stopSound, this empties the tone queue without telling the host.
    resetSound();
    resetKeyboard();
    clearEndRequest();
    startPacing(0);
    setShortestPaceSleep(defaultShortestPaceSleep);
    setFrameLimit(std::nullopt);
    setFigureCycle(std::nullopt);
    // Without a fixed seed, later seedRandom calls can restart the sequence.
    startRandom(std::nullopt);
    setCommandArguments({});
}
