#pragma once

// GDI's Rectangle() would hide the screen's Rectangle type; it is not called here.
#define Rectangle gdiRectangle
#include <windows.h>
#undef Rectangle

#include <array>
#include <cstdint>

#include "parts/picture/shown_screen.h"

// Paints what a present shows into a window with GDI: the screen as an 8-bit, top-down
// picture whose colour table is the palette, at the whole factor that fits the window,
// or scaled down in a smaller one, black around it.
class GdiPainter {
  public:
    GdiPainter();

    // The window's client area, and the part of it that the screen is centred in.
    void place(const RECT& client, const RECT& shown);

    // Paints the rows that changed, or all of it with the borders and the colour table
    // when whole is set or the screen asks for it.
    void paint(HDC dc, const ScreenToShow& screen, bool whole);

  private:
    void paintBorders(HDC dc) const;
    void paintRows(HDC dc, const std::uint8_t* picture, int top, int bottom);

    // The screen as an 8-bit picture: the attributes are the colour table's indexes.
    struct ScreenBitmap {
        BITMAPINFOHEADER header;
        std::array<RGBQUAD, 256> colors;
    };
    ScreenBitmap bitmap_{};
    RECT client_{};
    RECT area_{};     // where the screen is shown, in the window's client pixels
    int factor_ = 0;  // its whole scale factor, 0 when it is scaled down
};
