/*
 * Returns the devices to their starting state by calling their own reset and setter functions one
 * after another.
 */
#include "devices/machine.h"

#include "devices/display.h"
#include "devices/figure_cycle.h"
#include "devices/frames.h"
#include "devices/keyboard.h"
#include "devices/pace.h"
#include "devices/program_end.h"
#include "devices/random.h"
#include "devices/sound.h"
#include "devices/tail.h"
#include "devices/text.h"

void resetMachine() {
    resetDisplay();
    resetText();
    resetSound();
    resetKeyboard();
    clearEndRequest();
    startPacing(0);
    // startPacing leaves the shortest sleep as it was, so it is reset separately.
    setShortestPaceSleep(defaultShortestPaceSleep);
    setFrameLimit(std::nullopt);
    setFigureCycle(std::nullopt);
    startRandom(std::nullopt);
    setCommandArguments({});
}
