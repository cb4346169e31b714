#pragma once

#include <memory>
#include <string>

#include "hosts/audio.h"

// The audio device, in a library of its own beside the program (libquelix_audio.so),
// loaded the first time a tone is due: a silent run does not load the sound servers'
// client libraries and the libraries they bring.
struct AudioPlugin {
    // The machine's audio device, opened for a first tone; none, with the reason, when
    // there is no device.
    std::unique_ptr<AudioDevice> (*openAudioDevice)(const Tone& first, std::string& reason);
};

// The library's one entry point.
extern "C" const AudioPlugin* quelixAudioPlugin();
