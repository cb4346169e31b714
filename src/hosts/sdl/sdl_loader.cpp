#include <string>

#include "hosts/sdl/sdl_plugin.h"
#include "os/process/plugin_loader.h"

namespace {

const SdlPlugin* load(std::string& reason) {
    using Entry = const SdlPlugin* (*)();
    const auto entry =
        reinterpret_cast<Entry>(loadPluginEntry(windowLibraryName, "quelixSdlPlugin", reason));
    return entry != nullptr ? entry() : nullptr;
}

}  // namespace

const SdlPlugin* loadSdlPlugin(std::string& reason) {
    static std::string failure;
    static const SdlPlugin* const plugin = load(failure);
    reason = failure;
    return plugin;
}

// Linux's audio device is SDL's, in the library.
std::unique_ptr<AudioDevice> openMachineAudio(const Tone& first, std::string& reason) {
    const SdlPlugin* plugin = loadSdlPlugin(reason);
    return plugin != nullptr ? plugin->openAudioDevice(first, reason) : nullptr;
}
