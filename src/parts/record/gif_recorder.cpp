#include "parts/record/gif_recorder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr int longestDelayCentiseconds = 65535;  // the field's 16 bits

// Which attributes appear, one bit each.
using AttributeSet = std::uint32_t;
constexpr AttributeSet everyIndex = (1U << attributeCount) - 1;

// How a picture's attributes become indices of the colour table it is stored with.
struct IndexPlan {
    const PaletteTable* localColors = nullptr;
    std::uint8_t index[attributeCount] = {};
    AttributeSet indicesUsed = 0;
};

// Stored with the global table when every colour needed is there, as after a palette
// change back to known colours; otherwise with the picture's own palette.
IndexPlan planIndices(const PaletteTable& global, const PaletteTable& colors, AttributeSet needed) {
    IndexPlan plan;
    for (int a = 0; a < attributeCount; ++a) {
        if ((needed >> a & 1U) == 0)
            continue;
        const auto found = std::find(global.begin(), global.end(), colors[a]);
        if (found == global.end()) {
            IndexPlan local;
            local.localColors = &colors;
            for (int b = 0; b < attributeCount; ++b)
                local.index[b] = static_cast<std::uint8_t>(b);
            local.indicesUsed = needed;
            return local;
        }
        plan.index[a] = static_cast<std::uint8_t>(found - global.begin());
        plan.indicesUsed |= 1U << plan.index[a];
    }
    return plan;
}

}  // namespace

GifRecorder::GifRecorder(GifStream& stream, int framesPerSecond)
    : stream_(stream), framesPerSecond_(std::clamp(framesPerSecond, 1, 50)) {}

std::int64_t GifRecorder::slotAt(double seconds) const {
    const double slot = std::floor((seconds - startSeconds_) * framesPerSecond_);
    return std::max<std::int64_t>(static_cast<std::int64_t>(slot), 0);
}

// Rounded from the exact slot time, so the rounding of one delay is made up by the next.
std::int64_t GifRecorder::centisecondsAt(std::int64_t slot) const {
    const std::int64_t fps = framesPerSecond_;
    return (slot * 200 + fps) / (2 * fps);
}

std::string GifRecorder::start(const std::uint8_t* pixels, const PaletteTable& palette,
                               double seconds) {
    started_ = true;
    startSeconds_ = seconds;
    globalColors_ = palette;
    pending_.copyFrom(pixels, palette);
    pendingToScreen_ = {};
    error_ = stream_.open(palette);
    return error_;
}

std::string GifRecorder::sample(const std::uint8_t* pixels, const PaletteTable& palette,
                                double seconds, const Rectangle& drawn) {
    if (finished_ || !error_.empty())
        return error_;
    if (!started_)
        return start(pixels, palette, seconds);
    pendingToScreen_ = unite(pendingToScreen_, drawn);
    const std::int64_t slot = slotAt(seconds);
    if (slot > lastSampledSlot_)
        takeSample({pixels, palette}, slot);
    return error_;
}

std::string GifRecorder::finish(const std::uint8_t* pixels, const PaletteTable& palette,
                                double seconds, const std::string& comment,
                                const Rectangle& drawn) {
    if (finished_ || !error_.empty())
        return error_;
    if (!started_ && !start(pixels, palette, seconds).empty())
        return error_;
    finished_ = true;
    pendingToScreen_ = unite(pendingToScreen_, drawn);
    takeSample({pixels, palette}, std::max(slotAt(seconds), pendingSlot_));
    // The last picture lasts until the end, but at least one sample: a viewer would turn a
    // delay of 0 or 1 into a long one.
    const auto end = static_cast<std::int64_t>(std::llround((seconds - startSeconds_) * 100));
    writePending(std::max(end, centisecondsAt(pendingSlot_ + 1)));
    if (error_.empty())
        error_ = stream_.putComment(comment);
    if (error_.empty())
        error_ = stream_.close();
    return error_;
}

void GifRecorder::takeSample(const ScreenView& screen, std::int64_t slot) {
    lastSampledSlot_ = slot;
    const Rectangle changed = changedRectangle(pending_.view(), screen, pendingToScreen_);
    if (changed.empty()) {
        pendingToScreen_ = {};
        return;  // the pending picture just lasts longer
    }
    if (slot > pendingSlot_) {
        writePending(centisecondsAt(slot));
        pendingSlot_ = slot;
    }
    pending_.copyArea(screen, changed);
    shownToPending_ = unite(shownToPending_, changed);
    pendingToScreen_ = {};
}

void GifRecorder::writePending(std::int64_t endCentiseconds) {
    std::int64_t delay = endCentiseconds - centisecondsAt(pendingSlot_);
    const Rectangle area = anythingShown_
                               ? changedRectangle(shown_.view(), pending_.view(), shownToPending_)
                               : wholeScreen;
    const int first = static_cast<int>(std::min<std::int64_t>(delay, longestDelayCentiseconds));
    if (area.empty()) {
        writeUnchangedPicture(first);
    } else {
        writePicture(area, first);
    }
    for (delay -= first; delay > 0 && error_.empty(); delay -= longestDelayCentiseconds) {
        writeUnchangedPicture(
            static_cast<int>(std::min<std::int64_t>(delay, longestDelayCentiseconds)));
    }
    // Attributes may differ outside the area where only the palette changed their colours.
    shown_.copyArea(pending_.view(), shownToPending_);
    shownToPending_ = {};
    anythingShown_ = true;
}

// Unchanged pixels inside the area are stored as a transparent index when the table has
// one to spare, so that only what moved is drawn. Each pixel is looked at as the pair of
// its attribute shown and its attribute pending; with one palette, equal attributes are
// unchanged and are skipped a machine word at a time.
void GifRecorder::writePicture(const Rectangle& area, int delayCentiseconds) {
    const ColorDifference difference(shown_.palette, pending_.palette);
    const bool samePalette = anythingShown_ && shown_.palette == pending_.palette;
    const auto changedPair = [&](std::size_t pair) {
        return !anythingShown_ || difference.differsAt(pair);
    };
    const auto width = static_cast<std::size_t>(area.width);
    const auto rowOf = [&](const ScreenPicture& picture, int y) {
        return &picture.pixels[static_cast<std::size_t>(y) * screenWidth +
                               static_cast<std::size_t>(area.x)];
    };
    // Each row's pixels that are to be looked at: the unequal ones or, across palettes, all.
    const auto forEachPixel = [&](int y, const auto& visit) {
        const std::uint8_t* was = rowOf(shown_, y);
        const std::uint8_t* now = rowOf(pending_, y);
        if (samePalette) {
            for (std::size_t x = firstDifference(was, now, 0, width); x < width;
                 x = firstDifference(was, now, x + 1, width)) {
                visit(x, ColorDifference::pairOf(was[x], now[x]));
            }
        } else {
            for (std::size_t x = 0; x < width; ++x)
                visit(x, ColorDifference::pairOf(was[x], now[x]));
        }
    };

    constexpr auto pairCount = static_cast<std::size_t>(attributeCount) * attributeCount;
    std::array<bool, pairCount> seen{};
    std::size_t looked = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        forEachPixel(y, [&](std::size_t, std::size_t pair) {
            seen[pair] = true;
            ++looked;
        });
    }
    AttributeSet changedAttributes = 0;
    bool anyUnchanged = looked < width * static_cast<std::size_t>(area.height);
    for (std::size_t pair = 0; pair < pairCount; ++pair) {
        if (!seen[pair])
            continue;
        if (changedPair(pair)) {
            changedAttributes |= 1U << (pair & 0x0F);
        } else {
            anyUnchanged = true;
        }
    }
    IndexPlan plan = planIndices(globalColors_, pending_.palette, changedAttributes);
    int transparent = -1;
    if (anyUnchanged) {
        if (plan.indicesUsed != everyIndex) {
            transparent = std::countr_one(plan.indicesUsed);
        } else {
            // No index to spare: every pixel is drawn as it is.
            AttributeSet allAttributes = 0;
            for (int y = area.y; y < area.y + area.height; ++y) {
                const std::uint8_t* now = rowOf(pending_, y);
                for (std::size_t x = 0; x < width; ++x)
                    allAttributes |= 1U << now[x];
            }
            plan = planIndices(globalColors_, pending_.palette, allAttributes);
        }
    }
    std::array<std::uint8_t, pairCount> stored{};
    for (std::size_t pair = 0; pair < pairCount; ++pair) {
        stored[pair] = transparent >= 0 && !changedPair(pair)
                           ? static_cast<std::uint8_t>(transparent)
                           : plan.index[pair & 0x0F];
    }
    error_ = stream_.beginPicture({area, plan.localColors, transparent, delayCentiseconds});
    for (int y = area.y; y < area.y + area.height && error_.empty(); ++y) {
        if (samePalette && transparent >= 0) {
            // Equal attributes are all transparent; only the others are looked up.
            std::memset(row_.data(), transparent, width);
        } else if (samePalette) {
            const std::uint8_t* now = rowOf(pending_, y);
            for (std::size_t x = 0; x < width; ++x)
                row_[x] = plan.index[now[x]];
        }
        forEachPixel(y, [&](std::size_t x, std::size_t pair) { row_[x] = stored[pair]; });
        error_ = stream_.putRow(row_.data());
    }
}

// A single transparent pixel: it draws nothing and only carries a delay.
void GifRecorder::writeUnchangedPicture(int delayCentiseconds) {
    if (!error_.empty())
        return;
    error_ = stream_.beginPicture({{0, 0, 1, 1}, nullptr, 0, delayCentiseconds});
    const std::uint8_t pixel = 0;
    if (error_.empty())
        error_ = stream_.putRow(&pixel);
}
