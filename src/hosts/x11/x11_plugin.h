#pragma once

#include <memory>
#include <string>

#include "devices/host.h"
#include "hosts/host_services.h"
#include "hosts/window_services.h"
#include "hosts/x11/saver.h"

// The hosts on an X display, on plain Xlib: the program's window and the screen saver's.
// They live in a library of their own beside the program (libquelix_x11.so), loaded when
// a window is first needed, so that a run without one loads no X library.
struct X11Plugin {
    // The program in a window, opened when the graphics screen is entered. Until then,
    // and when the run never gets there, the console shows the text screen.
    std::unique_ptr<Host> (*makeWindowHost)(HostServices services, WindowSettings settings);
    // The program drawn into a window made by someone else (saver.h).
    std::unique_ptr<Host> (*makeSaverHost)(HostServices services, SaverHostSettings settings);
};

// Loads the library once; null, with the reason, when it cannot be loaded.
const X11Plugin* loadX11Plugin(std::string& reason);

// The library's one entry point.
extern "C" const X11Plugin* quelixX11Plugin();
