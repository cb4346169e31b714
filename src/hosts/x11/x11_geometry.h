#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "devices/rectangle.h"

// A drawable's place in its parent and its size; none when the server has no such drawable.
inline std::optional<Rectangle> drawableGeometry(Display* display, Drawable drawable) {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(display, drawable, &root, &x, &y, &width, &height, &border, &depth) == 0)
        return std::nullopt;
    return Rectangle{x, y, static_cast<int>(width), static_cast<int>(height)};
}
