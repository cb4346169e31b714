#include "parts/record/gif_recorder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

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
    error_ = stream_.open(palette);
    return error_;
}

std::string GifRecorder::sample(const std::uint8_t* pixels, const PaletteTable& palette,
                                double seconds) {
    if (finished_ || !error_.empty())
        return error_;
    if (!started_)
        return start(pixels, palette, seconds);
    const std::int64_t slot = slotAt(seconds);
    if (slot > lastSampledSlot_)
        takeSample(pixels, palette, slot);
    return error_;
}

std::string GifRecorder::finish(const std::uint8_t* pixels, const PaletteTable& palette,
                                double seconds, const std::string& comment) {
    if (finished_ || !error_.empty())
        return error_;
    if (!started_ && !start(pixels, palette, seconds).empty())
        return error_;
    finished_ = true;
    takeSample(pixels, palette, std::max(slotAt(seconds), pendingSlot_));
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

void GifRecorder::takeSample(const std::uint8_t* pixels, const PaletteTable& palette,
                             std::int64_t slot) {
    lastSampledSlot_ = slot;
    incoming_.copyFrom(pixels, palette);
    if (changedRectangle(pending_, incoming_).empty())
        return;  // the pending picture just lasts longer
    if (slot > pendingSlot_) {
        writePending(centisecondsAt(slot));
        pendingSlot_ = slot;
    }
    std::swap(pending_, incoming_);
}

void GifRecorder::writePending(std::int64_t endCentiseconds) {
    std::int64_t delay = endCentiseconds - centisecondsAt(pendingSlot_);
    const Rectangle area = anythingShown_ ? changedRectangle(shown_, pending_)
                                          : Rectangle{0, 0, screenWidth, screenHeight};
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
    shown_.pixels = pending_.pixels;
    shown_.palette = pending_.palette;
    anythingShown_ = true;
}

// Unchanged pixels inside the area are stored as a transparent index when the table has
// one to spare, so that only what moved is drawn.
void GifRecorder::writePicture(const Rectangle& area, int delayCentiseconds) {
    const bool samePalette = shown_.palette == pending_.palette;
    const auto changed = [&](std::size_t i) {
        return !anythingShown_ || colorChanged(shown_, pending_, i, samePalette);
    };
    AttributeSet changedAttributes = 0;
    AttributeSet allAttributes = 0;
    bool anyUnchanged = false;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * screenWidth + x;
            const AttributeSet bit = 1U << pending_.pixels[i];
            allAttributes |= bit;
            if (changed(i)) {
                changedAttributes |= bit;
            } else {
                anyUnchanged = true;
            }
        }
    }
    IndexPlan plan = planIndices(globalColors_, pending_.palette, changedAttributes);
    int transparent = -1;
    if (anyUnchanged) {
        if (plan.indicesUsed != everyIndex) {
            transparent = std::countr_one(plan.indicesUsed);
        } else {
            // No index to spare: every pixel is drawn as it is.
            plan = planIndices(globalColors_, pending_.palette, allAttributes);
        }
    }
    error_ = stream_.beginPicture({area, plan.localColors, transparent, delayCentiseconds});
    std::uint8_t row[screenWidth];
    for (int y = area.y; y < area.y + area.height && error_.empty(); ++y) {
        for (int x = 0; x < area.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * screenWidth + area.x + x;
            row[x] = transparent >= 0 && !changed(i) ? static_cast<std::uint8_t>(transparent)
                                                     : plan.index[pending_.pixels[i]];
        }
        error_ = stream_.putRow(row);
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
