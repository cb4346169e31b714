#pragma once

#include <memory>
#include <string>

#include "hosts/audio.h"

// The tones' samples written to a file (or a pipe) in place of a sound server, as they
// would be played: mono 32-bit floats at 48 kHz, a block at a time in real time. None, with
// the reason, when the file cannot be opened.
std::unique_ptr<AudioDevice> openFileDevice(const std::string& path, const Tone& first,
                                            std::string& reason);
