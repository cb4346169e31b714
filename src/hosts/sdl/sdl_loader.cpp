#include <string>

#include "hosts/sdl/sdl_plugin.h"
#include "os/process/plugin_loader.h"

const SdlPlugin* loadSdlPlugin(std::string& reason) {
    return loadPlugin<SdlPlugin>(sdlLibraryName, "quelixSdlPlugin", reason);
}

// Linux's audio device is SDL's, in the library.
std::unique_ptr<AudioDevice> openMachineAudio(const Tone& first, std::string& reason) {
    const SdlPlugin* plugin = loadSdlPlugin(reason);
    return plugin != nullptr ? plugin->openAudioDevice(first, reason) : nullptr;
}
