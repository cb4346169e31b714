#pragma once

#include <memory>
#include <optional>

#include "devices/host.h"
#include "hosts/host_services.h"

struct WindowSettings {
    std::optional<int> scale;  // none: the largest whole factor that fits the desktop
    bool fullscreen = false;
};

// The program in a window (SdlPlugin::makeWindowHost).
std::unique_ptr<Host> makeWindowHost(HostServices services, WindowSettings settings);
