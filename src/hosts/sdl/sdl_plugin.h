#pragma once

#include <memory>
#include <string>

#include "devices/host.h"
#include "hosts/audio.h"
#include "hosts/host_services.h"
#include "hosts/sdl/window.h"

// The host and the device that need SDL: the window where there is no X display (a
// Wayland session, a console) and the audio device. They live in a library of their own
// beside the program (libquelix_sdl.so), loaded when such a window or a sound is first
// needed, so that a run without either does not pay for loading SDL and the fifty
// libraries it brings.
struct SdlPlugin {
    // The program in a window, opened when the graphics screen is entered. Until then,
    // and when the run never gets there, the console shows the text screen.
    std::unique_ptr<Host> (*makeWindowHost)(HostServices services, WindowSettings settings);
    // The machine's audio device, opened for a first tone; none, with the reason, when
    // there is no device.
    std::unique_ptr<AudioDevice> (*openAudioDevice)(const Tone& first, std::string& reason);
};

// Loads the library once; null, with the reason, when it cannot be loaded.
const SdlPlugin* loadSdlPlugin(std::string& reason);

// The library's one entry point.
extern "C" const SdlPlugin* quelixSdlPlugin();
