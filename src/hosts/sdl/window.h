#pragma once

#include <memory>

#include "hosts/sdl/sdl_plugin.h"

// The program in a window (SdlPlugin::makeWindowHost).
std::unique_ptr<Host> makeWindowHost(HostServices services, WindowSettings settings);
