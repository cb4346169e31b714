/*
 * Gets the X11 plugin from its library, by the name quelixX11Plugin.
 */
#include <string>

#include "hosts/x11/x11_plugin.h"
#include "os/process/plugin_loader.h"

const X11Plugin* loadX11Plugin(std::string& reason) {
    return loadPlugin<X11Plugin>(x11LibraryName, "quelixX11Plugin", reason);
}
