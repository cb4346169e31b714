#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parts/picture/screen_painter.h"

// Sends rectangles of the screen's picture to a window in the window's own pixel format,
// through a buffer of fixed size whatever the window's: one shared with the X server
// (MIT-SHM) where it offers one, else the requests themselves carry the pixels, as on a
// remote display. A rectangle too large for the buffer goes in bands of rows.
class X11Picture {
  public:
    // The window's pixels as a painter's format, or why they cannot be drawn on: only true
    // colour of 16 or 32 bits a pixel (depths 15 and 16; 24, 30 and 32) is.
    static std::optional<PixelFormat> formatOf(Display* display, const XWindowAttributes& window,
                                               std::string& refusal);

    // For a window whose format formatOf gave.
    X11Picture(Display* display, Drawable window, const XWindowAttributes& attributes);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    // Paints a rectangle of the painter's target as it is now and sends it; it shows once
    // the requests are flushed.
    void send(const ScreenPainter& painter, const std::uint8_t* picture, const Rectangle& rect,
              GC gc);
    // Sends pixels of the window's format, rect.width a row.
    void send(const std::uint32_t* pixels, const Rectangle& rect, GC gc);

    bool shared() const { return shared_; }

  private:
    bool attachSharedMemory(std::size_t bytes);
    // Sends rect in bands, each painted by paint(band, pixels, pitch) in 32-bit pixels.
    template <class Paint>
    void sendBands(const Rectangle& rect, GC gc, const Paint& paint);

    Display* display_;
    Drawable window_;
    int bytesPerPixel_;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    std::vector<char> plainBuffer_;    // without shared memory
    std::vector<std::uint32_t> wide_;  // painted at 32 bits before 16-bit pixels are made
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;  // bytes
    std::size_t used_ = 0;      // bytes of the shared buffer the server may not have read yet
    XImage* image_ = nullptr;   // reshaped for each band
};
