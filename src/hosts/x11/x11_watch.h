#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

// Left alone, Xlib prints a report and exits when another client destroys our window or
// the connection to the X server breaks, and the picture is lost. Watched, either one only
// asks the run to end with status 1, at the next frame boundary, so that it ends in order.
// The handlers are taken before SDL opens its display: SDL chains to the error handler it
// finds, and puts it back before closing the display, when the gone window's errors come.
void takeX11Errors();
void watchX11Window(Display* display, Window window);

// The program closes its window itself from now on: the errors of its own closing, about
// a window it has just destroyed, are no loss.
void closingX11Window();

// Looks at an X event that SDL passes on: the window's DestroyNotify is a loss too, and
// the only sign of one while nothing is drawn.
void noteX11Event(const XEvent& event);

// Whether the window is gone; after a broken connection no X call may be made, as SDL's
// would wait forever for replies.
bool x11WindowLost();
bool x11ConnectionLost();

// Whether the loss is what ends the run: not when an end had been asked for before it.
bool x11LossEndsRun();

// What happened to the window and what to try, when the loss ends the run.
std::optional<std::string> x11LossReport();
