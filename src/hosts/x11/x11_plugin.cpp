#include "hosts/x11/x11_plugin.h"

#include "hosts/x11/saver.h"

extern "C" const X11Plugin* quelixX11Plugin() {
    static constexpr X11Plugin plugin{makeSaverHost};
    return &plugin;
}
