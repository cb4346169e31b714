/*
 * Keeps the active host by address, so a host set here must outlive its use.
 */
#include "platform/host.h"

namespace {
Host idleHost;
Host* current = &idleHost;
}  // namespace

Host& activeHost() {
    return *current;
}
void setActiveHost(Host& host) {
    current = &host;
}
