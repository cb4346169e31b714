#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "devices/host.h"
#include "hosts/host_services.h"

// Where a Win32 window shows the screen.
enum class WindowKind {
    program,  // a window of its own, at a whole scale factor; Alt+Enter fills the monitor
    saver,    // the screen saver over every monitor, ended by a key, a click or a mouse move
    preview,  // the screen saver inside another program's window, until that window goes
};

struct Win32WindowSettings {
    WindowKind kind = WindowKind::program;
    std::optional<int> scale;  // none: the largest whole factor that fits the desktop
    bool fullscreen = false;
    std::uintptr_t parent = 0;  // the preview's window
};

// The program in a Win32 window, opened when the graphics screen is entered (the text
// screen before that goes to standard output). The changed rows are painted from the
// screen's attributes as an 8-bit picture with the palette as its colour table.
std::unique_ptr<Host> makeWin32WindowHost(HostServices services, Win32WindowSettings settings);
