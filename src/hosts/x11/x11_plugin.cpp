/*
 * Gives the loader one static table of the two host makers.
 */
#include "hosts/x11/x11_plugin.h"

#include "hosts/x11/saver.h"
#include "hosts/x11/window.h"

extern "C" const X11Plugin* quelixX11Plugin() {
    static constexpr X11Plugin plugin{makeX11WindowHost, makeSaverHost};
    return &plugin;
}
