#include "hosts/sound/audio_plugin.h"
#include "os/process/plugin_loader.h"

// Linux's audio device is in its library, loaded at the first tone.
std::unique_ptr<AudioDevice> openMachineAudio(const Tone& first, std::string& reason) {
    const AudioPlugin* plugin =
        loadPlugin<AudioPlugin>(audioLibraryName, "quelixAudioPlugin", reason);
    return plugin != nullptr ? plugin->openAudioDevice(first, reason) : nullptr;
}
