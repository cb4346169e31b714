#pragma once

#include <memory>
#include <string>

#include "hosts/audio.h"

// The desktop's PipeWire server through its own client library, opened for a first tone: a
// stream of the band-limited square wave of the sounding tone. None when no PipeWire server
// runs (`absent` then set), or, with the reason, when it cannot be played through.
std::unique_ptr<AudioDevice> openPipeWireDevice(const Tone& first, bool& absent,
                                                std::string& reason);
