#pragma once

#include <memory>

#include "devices/host.h"
#include "hosts/host_services.h"
#include "hosts/window_services.h"

// The program in a window of its own on an X display (X11Plugin::makeWindowHost).
std::unique_ptr<Host> makeX11WindowHost(HostServices services, WindowSettings settings);
