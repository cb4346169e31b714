#pragma once

#include <memory>
#include <string>

#include "hosts/audio.h"

// The desktop's sound server through PulseAudio's client library (PipeWire's PulseAudio
// server speaks it too), opened for a first tone: a stream of the band-limited square wave
// of the sounding tone. None, with the reason, when no server answers.
std::unique_ptr<AudioDevice> openPulseDevice(const Tone& first, std::string& reason);
