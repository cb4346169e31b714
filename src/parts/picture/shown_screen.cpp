#include "parts/picture/shown_screen.h"

ScreenToShow ShownScreen::next() {
    shownVersion_ = version();
    ScreenToShow view;
    view.text = !inGraphicsMode();
    if (!view.text) {
        view.rows = takePresenterRows();
        view.lines = takeDrawnLines();
    } else if (textVersion_ != viewedTextVersion_) {
        paintText(textPicture_);
        viewedTextVersion_ = textVersion_;
        view.rows = ChangedRows::all();
    }
    view.picture = view.text ? textPicture_.data() : framebuffer();
    view.palette = view.text ? &standardPalette() : &palette();
    view.windowChanged = windowVersion_ != viewedWindowVersion_;
    view.screenSwitched = view.text != viewedText_;
    view.paletteChanged = *view.palette != viewedPalette_;
    if (view.screenSwitched) {
        view.rows = ChangedRows::all();
        view.lines = {};
    }
    viewedWindowVersion_ = windowVersion_;
    viewedText_ = view.text;
    viewedPalette_ = *view.palette;
    return view;
}
