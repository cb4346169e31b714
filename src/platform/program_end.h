#pragma once

#include <string_view>

// Ends the program: leaves the graphics screen (writing what it shows where asked), cuts
// off tones, lets the host restore the terminal, and exits with the status.
[[noreturn]] void endProgram(int status = 0);

// A platform service failed: one line on stderr that says what failed and what to try,
// then exit status 1.
[[noreturn]] void fatalError(std::string_view message);

// Asks the run to end with the status at the next keyboard poll: polls come between frames
// and in waits, so the graphics screen is left showing a whole frame. Async-signal-safe.
void requestEnd(int status);
// Ends the program when an end was asked for.
void endIfRequested();
void clearEndRequest();
bool endRequested();

// The process exit itself; the test build replaces it with one that throws.
[[noreturn]] void exitProcess(int status);
