#include "hosts/sound/audio_plugin.h"

#include <cstdlib>

#include "hosts/sound/file_device.h"
#include "hosts/sound/pulse_device.h"

namespace {

// The desktop's sound server; with QUELIX_AUDIOFILE set, that file in its place.
std::unique_ptr<AudioDevice> openAudioDevice(const Tone& first, std::string& reason) {
    const char* file = std::getenv("QUELIX_AUDIOFILE");
    if (file != nullptr && *file != '\0')
        return openFileDevice(file, first, reason);
    return openPulseDevice(first, reason);
}

}  // namespace

extern "C" const AudioPlugin* quelixAudioPlugin() {
    static constexpr AudioPlugin plugin{openAudioDevice};
    return &plugin;
}
