/*
 * Gets the SDL library's function table through its exported entry point.
 */
#include <string>

#include "hosts/sdl/sdl_plugin.h"
#include "os/process/plugin_loader.h"

const SdlPlugin* loadSdlPlugin(std::string& reason) {
    return loadPlugin<SdlPlugin>(sdlLibraryName, "quelixSdlPlugin", reason);
}
