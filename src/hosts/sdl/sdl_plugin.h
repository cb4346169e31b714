#pragma once

#include <memory>
#include <string>

#include "devices/host.h"
#include "hosts/host_services.h"
#include "hosts/sdl/window.h"

// The host that needs SDL: the window where there is no X display (a Wayland session, a
// console). It lives in a library of its own beside the program (libquelix_sdl.so), loaded
// when such a window is first needed, so that a run without one does not pay for loading
// SDL and the fifty
// libraries it brings.
struct SdlPlugin {
    // The program in a window, opened when the graphics screen is entered. Until then,
    // and when the run never gets there, the console shows the text screen.
    std::unique_ptr<Host> (*makeWindowHost)(HostServices services, WindowSettings settings);
};

// Loads the library once; null, with the reason, when it cannot be loaded.
const SdlPlugin* loadSdlPlugin(std::string& reason);

// The library's one entry point.
extern "C" const SdlPlugin* quelixSdlPlugin();
