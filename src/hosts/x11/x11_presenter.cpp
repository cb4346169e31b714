#include "hosts/x11/x11_presenter.h"

#include "parts/picture/window_layout.h"

namespace {

// What one more request costs the X server, in pixels it could have copied instead.
constexpr int requestPixels = 400;

}  // namespace

X11Presenter::X11Presenter(Display* display, Window window, const XWindowAttributes& attributes,
                           PixelFormat format)
    : display_(display),
      window_(window),
      format_(format),
      picture_(display, window, attributes),
      gc_(XCreateGC(display, window, 0, nullptr)) {
    XSetForeground(display_, gc_, format_.pixel(0));  // opaque black
}

bool X11Presenter::show(const ScreenToShow& view, int width, int height) {
    if (view.windowChanged) {
        painter_.retarget({nullptr, width, height, 0, format_});
        fillBorders(screenArea(width, height), width, height);
    }
    const auto changed = painter_.changes(view.picture, *view.palette, view.rows, requestPixels);
    for (const Rectangle& rect : changed)
        picture_.send(painter_, view.picture, rect, gc_);
    return view.windowChanged || !changed.empty();
}

void X11Presenter::send(const std::uint32_t* pixels, const Rectangle& rect) {
    picture_.send(pixels, rect, gc_);
}

void X11Presenter::fillBorders(const Rectangle& area, int width, int height) {
    const auto fill = [this](int x, int y, int w, int h) {
        if (w > 0 && h > 0) {
            XFillRectangle(display_, window_, gc_, x, y, static_cast<unsigned>(w),
                           static_cast<unsigned>(h));
        }
    };
    const int below = area.y + area.height;
    const int right = area.x + area.width;
    fill(0, 0, width, area.y);
    fill(0, below, width, height - below);
    fill(0, area.y, area.x, area.height);
    fill(right, area.y, width - right, area.height);
}
