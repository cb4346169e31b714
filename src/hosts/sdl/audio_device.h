#pragma once

#include <memory>
#include <string>

#include "hosts/audio.h"

// SDL's audio device, opened for a first tone: a band-limited square wave of the sounding
// tone. None, with SDL's reason, when there is no device.
std::unique_ptr<AudioDevice> openAudioDevice(const Tone& first, std::string& reason);
