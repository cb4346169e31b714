#include "control/startup.h"

#include <string>
#include <string_view>

#include "control/switches.h"
#include "devices/display.h"
#include "devices/figure_cycle.h"
#include "devices/frames.h"
#include "devices/keyboard.h"
#include "figure/colors.h"
#include "figure/figure.h"
#include "figure/options.h"
#include "screens/info_screen.h"

namespace {
std::string lastKey;

constexpr std::string_view space = " ";
constexpr std::string_view escape = "\x1b";

}  // namespace

void startFigure() {
    Options parsed;
    parseSwitches(parsed);
    setOptions(parsed);
    setGraphicsMode();
    resetPaletteFromTable();
    allocateFigure(options().lineCount);
    initFigure();
    if (!options().varyColors) {
        parsed.multicolor = flagFalse;
        setOptions(parsed);
    }
}

void startProgram() {
    startFigure();
    runFrames();
}

void runFrames() {
    // A run given a set length ends after that many frames as if a key had ended it.
    while (startFrame()) {
        if (figureCycleEnded())
            startFigure();  // the same switches, the generator going on
        runFrame();
    }
    exitToText();
}

void runFrame() {
    const std::int16_t n = options().lineCount;
    for (std::int16_t i = 1; i <= n; ++i)
        stepVertex(i);
    pollKeys();
}

void pollKeys() {
    lastKey = pollKey();
    if (lastKey == space) {
        waitForKey();  // whatever key it is, it only ends the freeze
        lastKey.clear();
    }
    const std::int32_t delay = options().delayCount;
    for (std::int32_t pass = 1; pass <= delay; ++pass) {
        lastKey = pollKey();
        if (lastKey == escape)
            break;
    }
    if (!lastKey.empty())
        exitToText();
}
