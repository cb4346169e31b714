// Records a headless run of the figure as a GIF, with the snapshot of its last screen beside
// it (OUT.gif.png), for comparing its size with what gifsicle -O3 makes of it:
//   build/bench/quelix_record_gif growth.gif 20000 /L6 /M /V
//   gifsicle -O3 growth.gif -o optimised.gif
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/options.h"
#include "control/switches.h"
#include "figure/colors.h"
#include "figure/figure.h"
#include "hosts/gif_recorder.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/host/snapshot.h"
#include "platform/keyboard.h"
#include "platform/pace.h"
#include "platform/random.h"
#include "platform/tail.h"

namespace {

// A clock that moves only when slept on: machine time runs at the original machine's pace.
double modelNow = 0;
const Clock modelClock{[] { return modelNow; }, [](double t) { modelNow = std::max(modelNow, t); },
                       [] { return 0.0F; }};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.gif FRAMES [SWITCHES...]\n", argv[0]);
        return 2;
    }
    const long frames = std::strtol(argv[2], nullptr, 10);
    setClock(modelClock);
    startPacing(1);
    startRandom(5);
    setCommandArguments(std::vector<std::string>(argv + 3, argv + argc));
    loadColorTable();
    parseSwitches(options());
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // The recording starts as the graphics screen is entered, as a host would start it.
    setGraphicsMode();
    GifRecorder recorder(file);
    std::string error = recorder.sample(framebuffer(), palette(), machineTime());
    resetPaletteFromTable();
    allocateFigure(options().lineCount);
    initFigure();
    if (!options().varyColors)
        options().multicolor = flagFalse;
    for (long frame = 0; frame < frames && error.empty(); ++frame) {
        for (std::int16_t i = 1; i <= options().lineCount; ++i)
            stepVertex(i);
        pollKey();
        error = recorder.sample(framebuffer(), palette(), machineTime());
    }
    if (error.empty())
        error = recorder.finish(framebuffer(), palette(), machineTime(), "quelix recording");
    std::fclose(file);
    if (error.empty())
        error = writeSnapshot(std::string(argv[1]) + ".png", {});
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%ld frames, %.2f s of machine time\n", frames, machineTime());
    return 0;
}
