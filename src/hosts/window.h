#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hosts/audio.h"
#include "hosts/console.h"
#include "hosts/recording.h"
#include "hosts/terminal_keyboard.h"
#include "platform/host_interface.h"

struct WindowSettings {
    std::optional<int> scale;  // none: the largest whole factor that fits the desktop
    bool fullscreen = false;
};

// The program in a window, opened when the graphics screen is entered. Until then, and
// when the run never gets there, the console shows the text screen.
std::unique_ptr<Host> makeWindowHost(Console console, TerminalKeyboard keyboard, Audio audio,
                                     std::optional<std::string> snapshotPath,
                                     RecordingWriter recording, WindowSettings settings);
