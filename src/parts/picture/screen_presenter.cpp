/*
 * Picks the text or the graphics screen, decides which rows need looking at, and has the painter
 * paint that screen in its palette.
 */
#include "parts/picture/screen_presenter.h"

std::span<const Rectangle> ScreenPresenter::paint(std::uint64_t textVersion) {
    const bool text = !inGraphicsMode();
    ChangedRows rows = ChangedRows::all();
    if (!text) {
        rows = takePresenterRows();
    } else if (textVersion != paintedTextVersion_) {
        paintText(textPicture_);
        paintedTextVersion_ = textVersion;
    } else {
        rows = ChangedRows::none();
    }
    // The last paint showed the other screen, so a partial or empty set of rows would leave parts
    // of it standing.
    if (text != paintedText_)
        rows = ChangedRows::all();
    paintedText_ = text;
    return text ? painter_.paint(textPicture_.data(), standardPalette(), rows)
                : painter_.paint(framebuffer(), palette(), rows);
}
