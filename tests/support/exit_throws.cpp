#include "devices/program_end.h"
#include "support/test_host.h"

// The test build ends "the program" by throwing, so tests can read the status.
void exitProcess(int status) {
    throw ProgramExit{status};
}
