#pragma once

#include <cstdint>

#include "devices/display.h"
#include "devices/host.h"
#include "parts/picture/screen_image.h"

// What a present shows: the screen in use as attributes in its palette, the rows that
// changed since the last view, and what has to be painted whole.
struct ScreenToShow {
    bool text = false;  // the text screen, in the standard palette; else the graphics screen
    const std::uint8_t* picture = nullptr;  // pixelCount attributes, row by row
    const PaletteTable* palette = nullptr;
    ChangedRows rows = ChangedRows::none();  // every row after a switch of screens
    DrawnLines lines;  // the graphics screen's lines drawn since the last view, when they say all
    bool windowChanged = false;   // the window was shown, exposed or resized since
    bool screenSwitched = false;  // the other screen was shown last
    bool paletteChanged = false;

    // A painter that keeps no earlier pixels of its own paints it all.
    bool whole() const { return windowChanged || screenSwitched || paletteChanged; }
};

// Decides what every presenter shows, from the screens and the window's changes: the
// graphics screen in its palette with the rows drawn since the last view, or the text
// screen made into a picture again when it changed.
class ShownScreen {
  public:
    // The host hands the text screen's changes and counts the window's here.
    void textChanged(const TextChange& change);
    void windowChanged() { ++windowVersion_; }

    // Something changed since the last view; true before the first.
    bool changed() const { return version() != shownVersion_; }

    // What to show now; it is taken as shown.
    ScreenToShow next();

  private:
    std::uint64_t version() const { return displayVersion() + textVersion_ + windowVersion_; }

    // Each only grows, so their sum changes whenever one of them does.
    std::uint64_t textVersion_ = 0;
    std::uint64_t windowVersion_ = 1;  // nothing shown yet
    std::uint64_t shownVersion_ = 0;
    std::uint64_t viewedTextVersion_ = 0;
    std::uint64_t viewedWindowVersion_ = 0;
    ChangedRows changedTextRows_ = ChangedRows::none();  // in the picture's rows
    bool viewedText_ = false;
    PaletteTable viewedPalette_{};
    AttributePicture textPicture_{};
};
