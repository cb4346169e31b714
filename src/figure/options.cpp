/*
 * Setting overwrites the record in place, so references already handed out see the new values.
 */
#include "figure/options.h"

namespace {
Options record;
}  // namespace

const Options& options() {
    return record;
}

void setOptions(const Options& values) {
    record = values;
}
