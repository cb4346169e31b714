#include "devices/host.h"

namespace {
Host* current = nullptr;
}  // namespace

Host& activeHost() {
    return *current;
}
void setActiveHost(Host& host) {
    current = &host;
}
