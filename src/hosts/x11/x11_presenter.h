#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "hosts/x11/x11_picture.h"
#include "parts/picture/screen_painter.h"
#include "parts/picture/shown_screen.h"

// Shows the screen in an X window, the program's own or a screen saver's: a window that
// changed is painted whole, black around the picture; after that only what changed is
// sent. The window keeps no pixels on the client's side.
class X11Presenter {
  public:
    // For a window whose format X11Picture::formatOf gave.
    X11Presenter(Display* display, Window window, const XWindowAttributes& attributes,
                 PixelFormat format);
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Sends the view to a window of this size; whether anything was sent. It shows once the
    // requests are flushed.
    bool show(const ScreenToShow& view, int width, int height);
    // Sends pixels of the window's format, rect.width a row.
    void send(const std::uint32_t* pixels, const Rectangle& rect);

    const PixelFormat& format() const { return format_; }

  private:
    void fillBorders(const Rectangle& area, int width, int height);

    Display* display_;
    Window window_;
    PixelFormat format_;
    X11Picture picture_;
    GC gc_;
    ScreenPainter painter_;
};
