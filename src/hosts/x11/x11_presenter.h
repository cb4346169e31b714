#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hosts/x11/x11_picture.h"
#include "parts/picture/screen_painter.h"
#include "parts/picture/shown_screen.h"

// Shows the screen in an X window, the program's own or a screen saver's, keeping no
// pixels on the client's side: a window that changed is painted whole, black around the
// picture. After that, at a whole factor, the graphics screen's changed pixels are sent as
// the server's own filled rectangles, found from the lines drawn since (or, when those do
// not say, from the changed rows and colours), a frame costing what the figure changed
// whatever the window's size; the text screen, a picture scaled down and, at small
// factors, a colour change are sent as the picture's changed blocks.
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
    void fillBorders(int width, int height);
    // Runs of the pixels that changed from what was sent, each in its attribute: those
    // that the lines drawn since changed, or, when lines do not say, those that differ on
    // the changed rows or whose colour changed. Lines drawn over each other end as the
    // screen shows them.
    void addLineRuns(std::span<const DrawnLine> lines, const std::uint8_t* picture);
    void addChangedRuns(const std::uint8_t* picture, const PaletteTable& palette, ChangedRows rows);
    void addRun(int y, int firstX, int lastX, std::uint8_t attribute);
    // Sends the runs, one request for each colour; whether there were any.
    bool fillRuns(const PaletteTable& palette);

    Display* display_;
    Window window_;
    PixelFormat format_;
    X11Picture picture_;
    GC gc_;
    ScreenPainter painter_;
    Rectangle area_{};  // the picture's place in the window
    int factor_ = 0;    // its whole factor, or 0 when it is scaled down
    // Runs were sent since the painter last looked: the blocks it remembers may be stale.
    bool sentByRequests_ = false;
    // The attributes the window shows, in this palette, for the lines' runs to be
    // compared with.
    std::unique_ptr<AttributePicture> sent_ = std::make_unique<AttributePicture>();
    PaletteTable sentPalette_{};
    std::array<std::vector<XRectangle>, attributeCount> runs_;  // by colour, to be filled
};
