/*
 * Turns samples of the screen into GIF pictures, holding each one back until the next change tells
 * how long it showed. A sample is compared with the pending picture; if it differs, the pending
 * one is written against what the viewer already sees, and the sample takes its place. Two
 * rectangles bound these comparisons, one between shown and pending, one between pending and
 * screen, and each is emptied only once its two sides agree. The first call sets the time origin,
 * and finishing writes the picture still pending.
 */
#include "parts/record/gif_recorder.h"

#include <algorithm>
#include <cmath>

#include "parts/record/gif_recorder_picture.h"

namespace {

constexpr int longestDelayCentiseconds = 65535;  // the field's 16 bits

}  // namespace

GifRecorder::GifRecorder(GifStream& stream, int framesPerSecond)
    : stream_(stream), framesPerSecond_(std::clamp(framesPerSecond, 1, 50)) {}

// At 50 frames a second, 0.05 s after the start is 2.5, so slot 2. A time before the start counts
// as slot 0.
std::int64_t GifRecorder::slotAt(double seconds) const {
    const double slot = std::floor((seconds - startSeconds_) * framesPerSecond_);
    return std::max<std::int64_t>(static_cast<std::int64_t>(slot), 0);
}

// Rounded from the exact slot time, so the rounding of one delay is made up by the next.
std::int64_t GifRecorder::centisecondsAt(std::int64_t slot) const {
    // Integer rounding to the nearest centisecond: at 30 frames a second, slots 1, 2 and 3 fall at
    // 3, 7 and 10, giving delays of 3, 4 and 3.
    const std::int64_t fps = framesPerSecond_;
    return (slot * 200 + fps) / (2 * fps);
}

std::string GifRecorder::start(const std::uint8_t* pixels, const PaletteTable& palette,
                               double seconds) {
    started_ = true;
    startSeconds_ = seconds;
    globalColors_ = palette;
    // The first screen becomes the pending picture of slot 0; only the stream's opening is written
    // here.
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
    // Gathered at every call, even when no sample is due, or what was drawn between two samples
    // would be missed by the comparison.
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
    // The slot is kept from falling behind the pending picture's. When it is the same slot, the
    // final screen replaces that picture's changed pixels in place.
    takeSample({pixels, palette}, std::max(slotAt(seconds), pendingSlot_));
    // The last picture lasts until the end, but at least one sample: a viewer would turn a
    // delay of 0 or 1 into a long one.
    const auto end = static_cast<std::int64_t>(std::llround((seconds - startSeconds_) * 100));
    // At 50 frames a second, an end at 1.01 s with slot 50 pending gives max(101, 102), so the
    // last delay is 2.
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
        // Must come before the copy below, which overwrites the pending picture, and before the
        // slot moves on, since the delay is counted from the old slot.
        writePending(centisecondsAt(slot));
        pendingSlot_ = slot;
    }
    pending_.copyArea(screen, changed);
    shownToPending_ = unite(shownToPending_, changed);
    pendingToScreen_ = {};
}

// Writes the pending picture with its delay, then brings the shown copy up to date. That copy must
// stay old until the picture is written, because the encoding finds changed pixels by comparing
// the two.
void GifRecorder::writePending(std::int64_t endCentiseconds) {
    std::int64_t delay = endCentiseconds - centisecondsAt(pendingSlot_);
    const Rectangle area = anythingShown_
                               ? changedRectangle(shown_.view(), pending_.view(), shownToPending_)
                               : wholeScreen;
    // A delay too long for one picture is split: 70000 becomes 65535 with the picture itself and
    // 4465 with an unchanged one after it.
    const int first = static_cast<int>(std::min<std::int64_t>(delay, longestDelayCentiseconds));
    // Nothing differs from what the viewer sees, but the time still has to pass, so the delay goes
    // out alone.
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

// The area's pairs surveyed, their indices planned, and its rows encoded.
void GifRecorder::writePicture(const Rectangle& area, int delayCentiseconds) {
    const PixelPairs pairs(shown_, pending_, area, anythingShown_);
    // The whole area is surveyed before the header goes out, as the header already names the
    // colour table and transparent index the rows will use.
    const PicturePlan plan =
        planPicture(pairs, surveyPairs(pairs), globalColors_, pending_.palette);
    error_ =
        stream_.beginPicture({area, plan.indices.localColors, plan.transparent, delayCentiseconds});
    for (int y = area.y; y < area.y + area.height && error_.empty(); ++y) {
        encodeRow(pairs, plan, y, row_.data());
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
