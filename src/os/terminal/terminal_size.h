#pragma once

#include "parts/terminal/cell_layout.h"

// The terminal's size as its driver knows it; the defaults where it does not tell.
TerminalGeometry terminalGeometry(int fd);

// From now on a resize of the terminal (SIGWINCH), or a return from a stop (SIGCONT), is
// noted; terminalResized() tells whether one came since the last call.
void watchTerminalSize();
bool terminalResized();
