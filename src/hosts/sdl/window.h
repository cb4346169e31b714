#pragma once

#include <memory>

#include "hosts/sdl/sdl_parts.h"

// The program in a window (SdlParts::makeWindowHost).
std::unique_ptr<Host> makeWindowHost(HostParts parts, WindowSettings settings);
