/*
 * Compares each new picture with a kept copy of the last, row by row, narrowing a row that differs
 * to the span between its outermost changed pixels. The spans are kept in the object, so the next
 * take() overwrites those a caller still refers to.
 */
#include "parts/terminal/picture_changes.h"

#include <algorithm>
#include <cstring>

namespace {

// Eight pixels of a row as one word, to compare them at once.
std::uint64_t word(const std::uint8_t* pixels, int x) {
    std::uint64_t value = 0;
    // Copied because pixels + x need not be aligned for a 64-bit read.
    std::memcpy(&value, pixels + x, sizeof value);
    return value;
}

// The first and last columns where two rows that differ do, found eight pixels at a time.
RowSpan differingColumns(const std::uint8_t* now, const std::uint8_t* sent) {
    static_assert(screenWidth % 8 == 0);
    int first = 0;
    // No bound stops these loops: equal rows would run them past the row's end, so take() rules
    // those out first.
    while (word(now, first) == word(sent, first))
        first += 8;
    while (now[first] == sent[first])
        ++first;
    int last = screenWidth - 8;
    while (word(now, last) == word(sent, last))
        last -= 8;
    // If only pixel 13 differs, both searches stop at the word from 8; last becomes 15, then steps
    // down to 13.
    last += 7;
    while (now[last] == sent[last])
        --last;
    return {first, last};
}

}  // namespace

const RowChanges& SentPicture::take(const std::uint8_t* picture, const PaletteTable& palette) {
    const bool whole = !known_ || palette != palette_;
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* now = picture + static_cast<std::ptrdiff_t>(y) * screenWidth;
        std::uint8_t* sent = pixels_.data() + static_cast<std::ptrdiff_t>(y) * screenWidth;
        RowSpan& span = changes_[static_cast<std::size_t>(y)];
        if (whole) {
            span = {0, screenWidth - 1};
        } else if (std::memcmp(now, sent, screenWidth) == 0) {
            span = RowSpan::none();
            continue;
        } else {
            span = differingColumns(now, sent);
        }
        std::memcpy(sent, now, screenWidth);
    }
    palette_ = palette;
    known_ = true;
    return changes_;
}

bool anyChange(const RowChanges& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const RowSpan& row) { return !row.empty(); });
}
