#include "platform/program_end.h"

#include <csignal>
#include <cstdio>

#include "platform/display.h"
#include "platform/host_interface.h"
#include "platform/sound.h"

namespace {
// The status asked for plus one; 0 while no end was asked for.
volatile std::sig_atomic_t requestedEnd = 0;
}  // namespace

void requestEnd(int status) {
    requestedEnd = status + 1;
}

void endIfRequested() {
    if (requestedEnd != 0)
        endProgram(requestedEnd - 1);
}

void clearEndRequest() {
    requestedEnd = 0;
}

bool endRequested() {
    return requestedEnd != 0;
}

void endProgram(int status) {
    leaveGraphicsMode();
    stopSound();
    // An end asked for from outside meanwhile (a signal while the snapshot is written)
    // gives its status.
    if (requestedEnd != 0)
        status = requestedEnd - 1;
    activeHost().programEnding(status);
    exitProcess(status);
}

void fatalError(std::string_view message) {
    stopSound();
    activeHost().programEnding(1);
    std::fprintf(stderr, "quelix: %.*s\n", static_cast<int>(message.size()), message.data());
    exitProcess(1);
}
