#include "hosts/sound/audio_plugin.h"

#include <cstdlib>

#include "hosts/sound/file_device.h"
#include "hosts/sound/pipewire_device.h"
#include "hosts/sound/pulse_device.h"

namespace {

// The desktop's sound server: PipeWire through its own library, which costs its server a
// seventh of what its PulseAudio server does for the same stream, else a PulseAudio server.
// With QUELIX_AUDIOFILE set, that file in its place.
std::unique_ptr<AudioDevice> openAudioDevice(const Tone& first, std::string& reason) {
    const char* file = std::getenv("QUELIX_AUDIOFILE");
    if (file != nullptr && *file != '\0')
        return openFileDevice(file, first, reason);
    bool absent = false;
    std::unique_ptr<AudioDevice> device = openPipeWireDevice(first, absent, reason);
    return device != nullptr || !absent ? std::move(device) : openPulseDevice(first, reason);
}

}  // namespace

extern "C" const AudioPlugin* quelixAudioPlugin() {
    static constexpr AudioPlugin plugin{openAudioDevice};
    return &plugin;
}
