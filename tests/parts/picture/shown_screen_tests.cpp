/*
 * Drives one ShownScreen through a chain of screen, palette, text and window changes and checks
 * the view it hands out after each. Graphics changes are made through the device calls alone,
 * while text and window changes are also reported with textChanged and windowChanged. At every
 * step changed() is asked before next(), because taking the view marks the changes as shown. The
 * steps share one object and one device state, so moving or removing a step alters what later ones
 * see.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "devices/text.h"
#include "parts/picture/shown_screen.h"
#include "support/test_host.h"

namespace {

// The view in a few words: its screen, its rows and what is to be painted whole.
std::string summary(const ScreenToShow& view) {
    std::string text = view.text ? "text" : "graphics";
    if (view.rows == ChangedRows::all()) {
        text += ", every row";
    } else if (!view.rows.empty()) {
        text += ", rows " + std::to_string(view.rows.top) + "-" + std::to_string(view.rows.bottom);
    }
    if (view.windowChanged)
        text += ", window";
    if (view.screenSwitched)
        text += ", switched";
    if (view.paletteChanged)
        text += ", palette";
    // A complete list is named even when empty: "0 lines" tells an empty list from one that is not
    // complete, as after a palette change.
    if (view.lines.complete)
        text += ", " + std::to_string(view.lines.lines.size()) + " lines";
    return text;
}

// Each step changes the screens or the window as a run does, then takes a view.
TEST(ShownScreen, EachViewHoldsWhatChangedSinceTheLast) {
    resetDevices();
    setGraphicsMode();
    ShownScreen shown;
    const struct {
        const char* name;
        std::function<void()> change;
        bool changed;
        const char* view;
    } steps[] = {
        {"the first view", [] {}, true, "graphics, every row, window, palette"},
        {"nothing since", [] {}, false, "graphics, 0 lines"},
        {"a line", [] { drawLine(0, 10, 639, 20, 9); }, true, "graphics, rows 10-20, 1 lines"},
        {"a palette entry", [] { setPaletteEntry(9, paletteColor(63, 0, 0)); }, true,
         "graphics, every row, palette"},
        {"the window resized", [&shown] { shown.windowChanged(); }, true,
         "graphics, window, 0 lines"},
        {"the text screen",
         [&shown] {
             setTextMode();
             shown.textChanged({TextChange::Kind::cleared});
         },
         true, "text, every row, switched, palette"},
        {"no more text", [] {}, false, "text"},
        {"a character and the cursor moved",
         [&shown] {
             // Row 1 of the text covers pixel rows 40 to 55, 16 to a character; the cursor's move
             // to row 3 adds none.
             printText("A");
             shown.textChanged({TextChange::Kind::put, 1, 1, 'A', 7});
             shown.textChanged({TextChange::Kind::cursorMoved, 3, 1});
         },
         true, "text, rows 40-55"},
        {"characters on two rows",
         [&shown] {
             // The view has one span for both: row 3 starts at 40 + 2 * 16 = 72 and row 5 ends at
             // 40 + 5 * 16 - 1 = 119, so the untouched row 4 is included.
             shown.textChanged({TextChange::Kind::put, 5, 80, 'B', 7});
             shown.textChanged({TextChange::Kind::put, 3, 1, 'C', 7});
         },
         true, "text, rows 72-119"},
        {"a line end that may scroll",
         [&shown] {
             // A scroll moves rows 1 to 24, which end at 40 + 24 * 16 - 1 = 423.
             shown.textChanged({TextChange::Kind::newLine, 24});
         },
         true, "text, rows 40-423"},
        {"a line end that does not",
         [&shown] {
             shown.textChanged({TextChange::Kind::newLine, 7});
         },
         true, "text"},
        {"the text screen cleared",
         [&shown] {
             shown.textChanged({TextChange::Kind::cleared, 1, 1, 0, 0x17});
         },
         true, "text, every row"},
        {"the graphics screen again", [] { setGraphicsMode(); }, true,
         "graphics, every row, switched"},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(shown.changed(), step.changed) << step.name;
        const ScreenToShow view = shown.next();
        EXPECT_EQ(summary(view), step.view) << step.name;
        EXPECT_FALSE(shown.changed()) << step.name << ": taken as shown";
        EXPECT_EQ(*view.palette, view.text ? standardPalette() : palette()) << step.name;
        if (!view.text) {
            EXPECT_EQ(view.picture, framebuffer()) << step.name;
            continue;
        }
        AttributePicture text;
        paintText(text);
        EXPECT_TRUE(std::equal(text.begin(), text.end(), view.picture)) << step.name;
    }
}

}  // namespace
