/*
 * Turns 4-bit pixels into GIF LZW codes packed in length-prefixed sub-blocks. Each picture takes
 * begin, then add as often as needed, then finish; begin must come first, as it emits the clear
 * code and loads the one-pixel runs. The string matched so far is kept between calls of add, so
 * pixels may be split anywhere. Where a string has no known extension, extend sends its code
 * through output, which hands full bytes to put.
 */
#include "parts/record/gif_lzw.h"

#include <bit>
#include <cstring>

namespace {

// How many of the pixels from `from` to `end` are `index`, a machine word at a time.
std::size_t runAhead(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t index) {
    const std::uint8_t* p = from;
    const std::uint64_t all = index * 0x0101010101010101ULL;
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        // The lowest differing bit divided by 8 counts the equal pixels before it: bit 17 gives 2.
        if (const std::uint64_t other = word ^ all; other != 0)
            return static_cast<std::size_t>(p - from) + std::countr_zero(other) / 8;
        p += 8;
    }
    while (p < end && *p == index)
        ++p;
    return static_cast<std::size_t>(p - from);
}

}  // namespace

void GifLzw::begin() {
    blocks_.clear();
    blockStart_ = 0;
    bits_ = 0;
    bitCount_ = 0;
    current_ = -1;
    runSoFar_ = 0;
    reset();
    output(clearCode);
}

void GifLzw::reset() {
    for (const std::uint16_t at : filled_)
        next_[at] = noCode;
    filled_.clear();
    for (int i = 0; i < 16; ++i) {
        runs_[i][0] = static_cast<std::uint16_t>(i);
        runLength_[i] = 1;
    }
    nextCode_ = firstFreeCode;
    codeBits_ = codeSize + 1;
    widerAt_ = 1 << codeBits_;
}

void GifLzw::put(std::uint8_t byte) {
    // The length byte starts at 0 and counts up with each byte added, so a block is valid at any
    // length.
    if (blocks_.empty() || blocks_[blockStart_] == 255) {
        blockStart_ = blocks_.size();
        blocks_.push_back(0);
    }
    blocks_.push_back(byte);
    ++blocks_[blockStart_];
}

void GifLzw::output(int code) {
    bits_ |= static_cast<std::uint64_t>(code) << bitCount_;
    bitCount_ += codeBits_;
    // Fewer than 8 bits stay behind, so a code of up to 12 bits always fits in bits_.
    while (bitCount_ >= 8) {
        put(static_cast<std::uint8_t>(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
    // The width grows once the code to be given next no longer fits.
    if (nextCode_ >= widerAt_)
        widerAt_ = 1 << ++codeBits_;
}

void GifLzw::extend(int code, std::uint8_t pixel) {
    output(code);
    // A run is appended only when it is one longer than the longest known, which keeps runs_
    // without gaps.
    const bool longestRun = runSoFar_ > 0 && runIndex_ == pixel && runSoFar_ == runLength_[pixel];
    if (nextCode_ >= codeLimit) {
        // The clear code goes out before reset, since it still has the old width.
        output(clearCode);
        reset();
    } else {
        const auto at = static_cast<std::uint16_t>(code << 4 | pixel);
        next_[at] = static_cast<std::uint16_t>(nextCode_);
        filled_.push_back(at);
        if (longestRun)
            runs_[pixel][runLength_[pixel]++] = static_cast<std::uint16_t>(nextCode_);
        ++nextCode_;
    }
    current_ = pixel;
    runIndex_ = pixel;
    runSoFar_ = 1;
}

void GifLzw::add(const std::uint8_t* indices, std::size_t count) {
    const std::uint8_t* p = indices;
    const std::uint8_t* const end = indices + count;
    if (current_ < 0 && p < end) {
        current_ = *p;
        runIndex_ = *p++;
        runSoFar_ = 1;
    }
    while (p < end) {
        if (runSoFar_ > 0) {
            // The string is a run: more of its index go a whole known run at a time.
            const auto index = static_cast<std::uint8_t>(runIndex_);
            std::size_t ahead = runAhead(p, end, index);
            p += ahead;
            // With runs up to 3 known, 1 matched and 5 ahead, room is 2: the run of 3 goes out, a
            // run of 4 becomes known, and the 2 left make the new string a run of 3.
            while (ahead > 0) {
                const auto known = static_cast<std::size_t>(runLength_[index]);
                const std::size_t room = known - static_cast<std::size_t>(runSoFar_);
                if (ahead <= room) {
                    runSoFar_ += static_cast<int>(ahead);
                    current_ = runs_[index][static_cast<std::size_t>(runSoFar_) - 1];
                    break;
                }
                // The longest known run, then one more of the index: a new string.
                ahead -= room + 1;
                runSoFar_ = static_cast<int>(known);
                extend(runs_[index][known - 1], index);
            }
            if (p == end)
                break;
        }
        const std::uint8_t pixel = *p++;
        const std::uint16_t found = next_[static_cast<std::size_t>(current_) << 4 | pixel];
        if (found != noCode) {
            current_ = found;
            // Repeats were taken above, so this pixel ended a run or lengthened a mixed string;
            // either way the result is no run.
            runSoFar_ = 0;
        } else {
            extend(current_, pixel);
        }
    }
}

void GifLzw::finish() {
    if (current_ >= 0)
        output(current_);
    output(endCode);
    // At most 7 bits are left, sent as one byte with zeros above them.
    while (bitCount_ > 0) {
        put(static_cast<std::uint8_t>(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
    bitCount_ = 0;
}
