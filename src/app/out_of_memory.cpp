/*
 * Ends the run when an allocation fails, by a route that depends on whether a host is active.
 */
#include "app/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "devices/program_end.h"

namespace {

constexpr char outOfMemoryMessage[] =
    "out of memory; close other programs, or give fewer or shorter switches";
bool hostActive = false;

void outOfMemory() {
    if (hostActive)
        fatalError(outOfMemoryMessage);
    std::fprintf(stderr, "quelix: %s\n", outOfMemoryMessage);
    // A handler that returned would make operator new try again.
    std::_Exit(1);
}

}  // namespace

void reportOutOfMemory() {
    std::set_new_handler(outOfMemory);
}

void noteHostActive() {
    hostActive = true;
}
