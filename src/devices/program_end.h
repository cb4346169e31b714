#pragma once

#include <string_view>

// Ends the program: leaves the graphics screen (writing what it shows where asked), cuts
// off tones, lets the host restore the terminal, and exits with the status.
[[noreturn]] void endProgram(int status = 0);

// A device's service failed: one line, said through the host (on standard error), that
// says what failed and what to try, then exit status 1.
[[noreturn]] void fatalError(std::string_view message);

// A line said through the host (on standard error) at the program's end, once the host
// has restored the terminal.
void sayAtEnd(std::string_view message);

// A device's service failed in a way that lets the run finish the rest of its work (one
// output of two): its line is said at the end, and the run ends with status 1, at the
// next keyboard poll if it is not ending already.
void failAtEnd(std::string_view message);

// Ends the program (status 1) when a failure was kept for the end and it is not ending
// already: once every output of the graphics screen was written.
void endIfFailed();

// Asks the run to end with the status at the next keyboard poll: polls come between frames
// and in waits, so the graphics screen is left showing a whole frame. Async-signal-safe.
void requestEnd(int status);
// Ends the program when an end was asked for.
void endIfRequested();
void clearEndRequest();  // and every failure and line kept for the end
bool endRequested();

// The process exit itself; the test build replaces it with one that throws.
[[noreturn]] void exitProcess(int status);
