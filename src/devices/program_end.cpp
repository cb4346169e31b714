/*
 * Brings a run to its end, at once or on request. A request only sets a flag, which a later
 * endIfRequested turns into endProgram. Lines kept for the end are said after the host's
 * programEnding, just before exitProcess. A fatal error takes the same last steps but does not
 * leave graphics mode first.
 */
#include "devices/program_end.h"

#include <csignal>
#include <string>
#include <vector>

#include "devices/display.h"
#include "devices/host.h"
#include "devices/sound.h"

namespace {
// The status asked for plus one; 0 while no end was asked for.
volatile std::sig_atomic_t requestedEnd = 0;
// Set once an end is under way, so that endIfFailed does not start endProgram a second time from
// within it.
bool ending = false;
bool failed = false;

std::vector<std::string>& linesAtEnd() {
    static std::vector<std::string> lines;
    return lines;
}

void sayLinesAtEnd() {
    for (const std::string& line : linesAtEnd())
        activeHost().sayLine(line);
}
}  // namespace

void sayAtEnd(std::string_view message) {
    linesAtEnd().emplace_back(message);
}

void failAtEnd(std::string_view message) {
    sayAtEnd(message);
    failed = true;
    requestEnd(1);
}

void endIfFailed() {
    if (failed && !ending)
        endProgram(1);
}

void requestEnd(int status) {
    requestedEnd = status + 1;
}

void endIfRequested() {
    if (requestedEnd != 0)
        endProgram(requestedEnd - 1);
}

void clearEndRequest() {
    requestedEnd = 0;
    ending = false;
    failed = false;
    linesAtEnd().clear();
}

bool endRequested() {
    return requestedEnd != 0;
}

void endProgram(int status) {
    ending = true;
    leaveGraphicsMode();
    stopSound();
    // An end asked for from outside meanwhile (a signal while the snapshot is written)
    // gives its status.
    if (requestedEnd != 0)
        status = requestedEnd - 1;
    // Comes last so that a kept failure wins: a requested status of 0 still exits with 1.
    if (failed)
        status = 1;
    activeHost().programEnding(status);
    sayLinesAtEnd();
    exitProcess(status);
}

void fatalError(std::string_view message) {
    ending = true;
    stopSound();
    activeHost().programEnding(1);
    sayLinesAtEnd();
    activeHost().sayLine(message);
    exitProcess(1);
}
