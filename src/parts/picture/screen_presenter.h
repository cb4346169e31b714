#pragma once

#include <cstdint>
#include <span>

#include "devices/rectangle.h"
#include "parts/picture/screen_image.h"
#include "parts/picture/screen_painter.h"

// What a window or a page shows: the graphics screen in its palette, or the text screen
// in the standard one, painted into the target only where it changed since the last paint.
class ScreenPresenter {
  public:
    // Pixels that show nothing yet, or were lost: the next paint fills all of them.
    void retarget(const PixelTarget& target) { painter_.retarget(target); }
    const PixelTarget& target() const { return painter_.target(); }

    // Paints the screen in use and returns the target's rectangles it painted. On the
    // graphics screen only the rows drawn since the last paint are looked at; the text
    // screen is made into a picture again when textVersion (its changes, counted by the
    // caller) moved; a switch of screens looks at every row.
    std::span<const Rectangle> paint(std::uint64_t textVersion);

  private:
    ScreenPainter painter_;
    AttributePicture textPicture_{};
    std::uint64_t paintedTextVersion_ = 0;
    bool paintedText_ = false;
};
