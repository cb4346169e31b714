/*
 * Gathers the library's three makers in one constant table that outlives every call.
 */
#include "hosts/sdl/sdl_parts.h"

#include "hosts/sdl/audio_device.h"
#include "hosts/sdl/saver.h"
#include "hosts/sdl/window.h"

extern "C" const SdlParts* quelixSdlParts() {
    static constexpr SdlParts parts{makeWindowHost, makeSaverHost, openAudioDevice};
    return &parts;
}
