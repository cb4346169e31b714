/*
 * Takes one SentPicture through a series of pictures and palettes and checks the span of changed
 * pixels it reports for each row. Each take is compared with the one before, so the steps build on
 * each other and their order matters.
 */
#include <gtest/gtest.h>

#include "parts/terminal/picture_changes.h"

namespace {

TEST(SentPicture, TellsThePixelsThatDifferFromTheLastPicture) {
    AttributePicture screen{};
    PaletteTable palette = standardPalette();
    SentPicture sent;
    // A row of -1 expects the span in every row; any other expects it in that row alone and none
    // elsewhere. Calling this takes the picture, which makes it the baseline of the next call.
    const auto expectRows = [&](RowSpan changed, int row, const char* what) {
        const RowChanges& rows = sent.take(screen.data(), palette);
        for (int y = 0; y < screenHeight; ++y) {
            const RowSpan expected = y == row || row < 0 ? changed : RowSpan::none();
            const RowSpan got = rows[static_cast<std::size_t>(y)];
            ASSERT_TRUE(got.first == expected.first && got.last == expected.last)
                << what << ": row " << y << " " << got.first << ".." << got.last;
        }
    };
    expectRows({0, screenWidth - 1}, -1, "the first picture is new in every pixel");
    expectRows(RowSpan::none(), -1, "nothing drawn");

    screen[100 * screenWidth + 7] = 3;
    screen[100 * screenWidth + 600] = 9;
    expectRows({7, 600}, 100, "two pixels of a row");
    screen[101 * screenWidth + screenWidth - 1] = 5;
    expectRows({screenWidth - 1, screenWidth - 1}, 101, "the last pixel of a row");
    screen[102 * screenWidth] = 5;
    expectRows({0, 0}, 102, "the first pixel of a row");

    // Drawn and erased between two pictures: no change to send.
    screen[200 * screenWidth + 5] = 4;
    screen[200 * screenWidth + 5] = 0;
    expectRows(RowSpan::none(), -1, "drawn and erased");

    palette[1] = paletteColor(63, 0, 0);
    expectRows({0, screenWidth - 1}, -1, "a palette change changes every pixel");
    sent.forget();
    expectRows({0, screenWidth - 1}, -1, "forgotten");
    // The take just before followed forget, so the same picture is known again.
    EXPECT_FALSE(anyChange(sent.take(screen.data(), palette)));
}

}  // namespace
