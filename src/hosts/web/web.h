#pragma once

#include "devices/host.h"

// The program in a web page: the screen in the page's canvas, keys from the page, tones
// through Web Audio. The page (web/index.html) calls the functions this host exports.
Host& webHost(bool muted);
