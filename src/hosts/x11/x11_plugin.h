#pragma once

#include <memory>
#include <string>

#include "devices/host.h"
#include "hosts/host_services.h"
#include "hosts/x11/saver.h"

// The hosts on an X display, on plain Xlib: the screen saver's window.
// They live in a library of their own beside the program (libquelix_x11.so), loaded when
// a window is first needed, so that a run without one loads no X library.
struct X11Plugin {
    // The program drawn into a window made by someone else (saver.h).
    std::unique_ptr<Host> (*makeSaverHost)(HostServices services, SaverHostSettings settings);
};

// Loads the library once; null, with the reason, when it cannot be loaded.
const X11Plugin* loadX11Plugin(std::string& reason);

// The library's one entry point.
extern "C" const X11Plugin* quelixX11Plugin();
