/*
 * Holds the active host by address only, so its owner must keep it alive while devices call it.
 */
#include "devices/host.h"

#include <cstdio>

namespace {
Host* current = nullptr;
}  // namespace

Host& activeHost() {
    return *current;
}
void setActiveHost(Host& host) {
    current = &host;
}

void Host::sayLine(std::string_view message) {
    std::fprintf(stderr, "quelix: %.*s\n", static_cast<int>(message.size()), message.data());
}
