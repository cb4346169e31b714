/*
 * Flushes all stdio output streams, then ends without atexit handlers or static destructors.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/program_end.h"

void exitProcess(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}
