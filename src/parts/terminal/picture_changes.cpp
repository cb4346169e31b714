#include "parts/terminal/picture_changes.h"

#include <algorithm>
#include <cstring>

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
            const auto first = std::mismatch(now, now + screenWidth, sent).first - now;
            int last = screenWidth - 1;
            while (now[last] == sent[last])
                --last;
            span = {static_cast<int>(first), last};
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
