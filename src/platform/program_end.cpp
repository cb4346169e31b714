#include "platform/program_end.h"

#include <cstdio>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/sound.h"

void endProgram(int status) {
    leaveGraphicsMode();
    stopSound();
    activeHost().programEnding(status);
    exitProcess(status);
}

void fatalError(std::string_view message) {
    stopSound();
    activeHost().programEnding(1);
    std::fprintf(stderr, "quelix: %.*s\n", static_cast<int>(message.size()), message.data());
    exitProcess(1);
}
