#include <emscripten.h>

#include "devices/program_end.h"

namespace {
EM_JS(void, showEnd, (int status), { quelixPage.ended(status); });
}  // namespace

// The page stays: it shows the last screen and offers to run again.
void exitProcess(int status) {
    showEnd(status);
    emscripten_force_exit(status);
}
