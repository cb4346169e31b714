#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hosts/sdl/sdl_parts.h"
#include "os/files/recording.h"

// The program in a window (SdlParts::makeWindowHost).
std::unique_ptr<Host> makeWindowHost(Console console, TerminalKeyboard keyboard, Audio audio,
                                     std::optional<std::string> snapshotPath,
                                     RecordingWriter recording, WindowSettings settings);
