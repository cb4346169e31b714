#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "devices/host.h"
#include "hosts/host_services.h"

struct SaverHostSettings {
    std::optional<std::uint32_t> windowId;
    bool framesPerSecond = false;  // shown in the bottom left corner, as hacks do
};

// The program drawn into a window made by someone else, as a screen saver's hack: the
// window with this id, or with none the one XSCREENSAVER_WINDOW names, else the root
// window. The window is only drawn into, never resized, moved, closed or read: keys are
// the saver's. The text screen goes to the console.
std::unique_ptr<Host> makeSaverHost(HostServices services, SaverHostSettings settings);
