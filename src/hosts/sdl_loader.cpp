/*
 * Fetches the table of SDL factories from a library loaded at run time, and opens the audio device
 * through it.
 */
#include <string>

#include "hosts/sdl/sdl_parts.h"
#include "os/process/plugin_loader.h"

namespace {

const SdlParts* load(std::string& reason) {
    using Entry = const SdlParts* (*)();
    const auto entry =
        reinterpret_cast<Entry>(loadPluginEntry(windowLibraryName, "quelixSdlParts", reason));
    return entry != nullptr ? entry() : nullptr;
}

}  // namespace

const SdlParts* loadSdlParts(std::string& reason) {
    // Loading is tried once: failure must be initialised before load fills it, and later calls get
    // the same result.
    static std::string failure;
    static const SdlParts* const parts = load(failure);
    reason = failure;
    return parts;
}

// Linux's audio device is SDL's, in the library.
std::unique_ptr<AudioDevice> openMachineAudio(const Tone& first, std::string& reason) {
    const SdlParts* parts = loadSdlParts(reason);
    return parts != nullptr ? parts->openAudioDevice(first, reason) : nullptr;
}
