#pragma once

#include <memory>

#include "devices/host.h"
#include "hosts/host_services.h"
#include "hosts/window_services.h"

// The program in a window (SdlPlugin::makeWindowHost).
std::unique_ptr<Host> makeWindowHost(HostServices services, WindowSettings settings);
