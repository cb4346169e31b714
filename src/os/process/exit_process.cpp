/*
 * Flushes stdio, then ends the process without destructors or atexit handlers.
 */
#include <cstdio>
#include <cstdlib>

#include "devices/program_end.h"

void exitProcess(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}
