/*
 * Draws the palette-indexed screen picture into a window's device context and blackens what
 * surrounds it. place fixes the geometry that paint and its helpers read, so it comes first and
 * again whenever the window's layout changes. The colour table is refilled only on a full paint; a
 * partial one relies on the table left by the last.
 */
#include "hosts/win32/gdi_painter.h"

#include <cstddef>

#include "devices/display.h"
#include "parts/picture/window_layout.h"

GdiPainter::GdiPainter() {
    bitmap_.header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap_.header.biWidth = screenWidth;
    bitmap_.header.biPlanes = 1;
    bitmap_.header.biBitCount = 8;
    bitmap_.header.biCompression = BI_RGB;
    // biHeight stays unset here because paintRows sets it for each strip.
    bitmap_.header.biClrUsed = attributeCount;
}

// The largest whole factor that fits, centred; scaled down in a small window.
void GdiPainter::place(const RECT& client, const RECT& shown) {
    client_ = client;
    const auto area = screenArea(shown.right - shown.left, shown.bottom - shown.top);
    area_ = {shown.left + area.x, shown.top + area.y, shown.left + area.x + area.width,
             shown.top + area.y + area.height};
    // A width of exactly three screenWidth gives 3; a narrower or uneven one gives 0, which
    // selects the averaging path.
    factor_ =
        area.width % screenWidth == 0 && area.width >= screenWidth ? area.width / screenWidth : 0;
}

void GdiPainter::paint(HDC dc, const ScreenToShow& screen, bool whole) {
    ChangedRows rows = screen.rows;
    // At factor 0 paintRows stretches its strip over the whole of area_, so a partial strip would
    // be drawn at the wrong size.
    if (whole || screen.whole() || factor_ == 0) {
        rows = ChangedRows::all();
        for (int a = 0; a < attributeCount; ++a) {
            const Rgb8 c = rgb8((*screen.palette)[static_cast<std::size_t>(a)]);
            bitmap_.colors[static_cast<std::size_t>(a)] = {c.blue, c.green, c.red, 0};
        }
        paintBorders(dc);
    }
    if (!rows.empty())
        paintRows(dc, screen.picture, rows.top, rows.bottom);
}

void GdiPainter::paintBorders(HDC dc) const {
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bands[] = {{client_.left, client_.top, client_.right, area_.top},
                          {client_.left, area_.bottom, client_.right, client_.bottom},
                          {client_.left, area_.top, area_.left, area_.bottom},
                          {area_.right, area_.top, client_.right, area_.bottom}};
    for (const RECT& band : bands) {
        // A band is empty where the picture reaches the client edge.
        if (band.right > band.left && band.bottom > band.top)
            FillRect(dc, &band, black);
    }
}

// Both bounds are inclusive: rows 10 to 12 at factor 2 make a strip of 3 rows, drawn 6 pixels high
// from area_.top + 20.
void GdiPainter::paintRows(HDC dc, const std::uint8_t* picture, int top, int bottom) {
    const int count = bottom - top + 1;
    bitmap_.header.biHeight = -count;  // top-down
    // GDI expects each row to start on a four-byte boundary, so unpadded rows need a screenWidth
    // divisible by four.
    const std::uint8_t* first = picture + static_cast<std::ptrdiff_t>(top) * screenWidth;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&bitmap_);
    if (factor_ == 1) {
        SetDIBitsToDevice(dc, area_.left, area_.top + top, screenWidth, static_cast<DWORD>(count),
                          0, 0, 0, static_cast<UINT>(count), first, info, DIB_RGB_COLORS);
        return;
    }
    // Scaled down, each window pixel averages the screen pixels it covers.
    SetStretchBltMode(dc, factor_ == 0 ? HALFTONE : COLORONCOLOR);
    // HALFTONE needs the brush origin set after the mode, or its brushes may be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    const int f = factor_;
    if (f == 0) {
        StretchDIBits(dc, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
                      0, 0, screenWidth, count, first, info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        StretchDIBits(dc, area_.left, area_.top + top * f, screenWidth * f, count * f, 0, 0,
                      screenWidth, count, first, info, DIB_RGB_COLORS, SRCCOPY);
    }
}
