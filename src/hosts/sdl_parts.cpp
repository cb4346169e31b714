/*
 * Gives the loading side three factory functions through one unmangled C symbol.
 */
#include "hosts/sdl_parts.h"

#include "hosts/audio_device.h"
#include "hosts/saver.h"
#include "hosts/window.h"

extern "C" const SdlParts* quelixSdlParts() {
    static constexpr SdlParts parts{makeWindowHost, makeSaverHost, openAudioDevice};
    return &parts;
}
