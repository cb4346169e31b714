/*
 * Exports a constant table that holds the window host's factory.
 */
#include "hosts/sdl/sdl_plugin.h"

#include "hosts/sdl/window.h"

extern "C" const SdlPlugin* quelixSdlPlugin() {
    static constexpr SdlPlugin plugin{makeWindowHost};
    return &plugin;
}
