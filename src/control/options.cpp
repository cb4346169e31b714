/*
 * Keeps one shared Options record, which callers can change through the reference.
 */
#include "control/options.h"

namespace {
Options record;
}  // namespace

Options& options() {
    return record;
}
