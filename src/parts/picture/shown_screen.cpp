/*
 * Gathers the changes between two views and hands them over as one. textChanged counts each text
 * change and widens a range of picture rows; next takes that range or the graphics screen's, then
 * compares window, screen and palette with what the last view left.
 */
#include "parts/picture/shown_screen.h"

#include <algorithm>
#include <utility>

void ShownScreen::textChanged(const TextChange& change) {
    ++textVersion_;
    const auto cellRows = [this](int first, int last) {
        // Cell rows count from 1: row 1 covers picture rows 40 to 55.
        changedTextRows_ = {std::min(changedTextRows_.top, textTop + (first - 1) * glyphHeight),
                            std::max(changedTextRows_.bottom, textTop + last * glyphHeight - 1)};
    };
    switch (change.kind) {
        case TextChange::Kind::put:
            cellRows(change.row, change.row);
            break;
        case TextChange::Kind::newLine:
            // Onto the next to last row, the rows above may have scrolled.
            if (change.row >= textRows - 1)
                cellRows(1, textRows - 1);
            break;
        case TextChange::Kind::cleared:
            changedTextRows_ = ChangedRows::all();
            break;
        case TextChange::Kind::cursorMoved:  // the cursor is never shown
            break;
    }
}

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
        // Emptied as it is taken, so the next view starts afresh.
        view.rows = std::exchange(changedTextRows_, ChangedRows::none());
    }
    view.picture = view.text ? textPicture_.data() : framebuffer();
    view.palette = view.text ? &standardPalette() : &palette();
    view.windowChanged = windowVersion_ != viewedWindowVersion_;
    view.screenSwitched = view.text != viewedText_;
    // Compared by value with a copy, so colours altered in the same table are noticed.
    view.paletteChanged = *view.palette != viewedPalette_;
    // The rows gathered cover one screen's changes, not its differences from the other.
    if (view.screenSwitched) {
        view.rows = ChangedRows::all();
        view.lines = {};
    }
    viewedWindowVersion_ = windowVersion_;
    viewedText_ = view.text;
    viewedPalette_ = *view.palette;
    return view;
}
