/*
 * Appends a GIF89a file to a byte vector as the calls come in. open discards what the vector held
 * and writes the file's head; beginPicture then writes a picture's descriptors and readies the LZW
 * coder, and putRow feeds the coder until the announced number of rows is in, when the picture's
 * data is appended in one go. Before that last row the vector ends in a picture without data, so
 * comments, the trailer and truncation belong between pictures.
 */
#include "parts/record/memory_gif_stream.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int colorBits = 4;  // 16 entries
constexpr std::uint8_t extensionIntroducer = 0x21;
constexpr std::uint8_t graphicsControlLabel = 0xF9;
constexpr std::uint8_t commentLabel = 0xFE;
constexpr std::uint8_t applicationLabel = 0xFF;
constexpr std::uint8_t imageSeparator = 0x2C;
constexpr std::uint8_t trailer = 0x3B;
constexpr std::uint8_t hasColorTable = 0x80;
// The format stores n for a table of 2^(n + 1) colours, so 16 colours give 3. The screen's flags
// in open come to 0x80 | 0x30 | 0x03 = 0xB3.
constexpr std::uint8_t tableSizeBits = colorBits - 1;
constexpr std::uint8_t leaveInPlace = 1 << 2;  // disposal: do not dispose
constexpr std::uint8_t hasTransparency = 1;
constexpr std::size_t longestBlock = 255;

}  // namespace

// GIF words go low byte first: 640 becomes 80 02. Only the low 16 bits are kept.
void MemoryGifStream::putWord(int value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void MemoryGifStream::putColors(const PaletteTable& colors) {
    for (const PaletteColor color : colors) {
        const Rgb8 c = rgb8(color);
        bytes_.insert(bytes_.end(), {c.red, c.green, c.blue});
    }
}

std::string MemoryGifStream::open(const PaletteTable& globalColors) {
    constexpr std::string_view signature = "GIF89a";
    bytes_.assign(signature.begin(), signature.end());
    putWord(screenWidth);
    putWord(screenHeight);
    // The colour table's flag, 4 bits of colour resolution and its size; no background, no
    // aspect ratio.
    bytes_.insert(bytes_.end(), {hasColorTable | (colorBits - 1) << 4 | tableSizeBits, 0, 0});
    putColors(globalColors);
    constexpr std::string_view application = "NETSCAPE2.0";
    bytes_.insert(bytes_.end(), {extensionIntroducer, applicationLabel,
                                 static_cast<std::uint8_t>(application.size())});
    bytes_.insert(bytes_.end(), application.begin(), application.end());
    // A sub-block of 3 bytes, an identifier of 1 and the count's two bytes, then the empty block
    // that ends the extension.
    bytes_.insert(bytes_.end(), {3, 1, 0, 0, 0});  // a loop count of 0: forever
    return {};
}

std::string MemoryGifStream::beginPicture(const GifPictureHeader& header) {
    const bool transparent = header.transparentIndex >= 0;
    bytes_.insert(bytes_.end(),
                  {extensionIntroducer, graphicsControlLabel, 4,
                   static_cast<std::uint8_t>(leaveInPlace | (transparent ? hasTransparency : 0))});
    putWord(header.delayCentiseconds);
    // Without transparency the index of -1 is written as 255, which readers ignore because the
    // flag is clear. The 0 ends the extension.
    bytes_.insert(bytes_.end(), {static_cast<std::uint8_t>(header.transparentIndex), 0});
    const Rectangle& r = header.area;
    bytes_.push_back(imageSeparator);
    putWord(r.x);
    putWord(r.y);
    putWord(r.width);
    putWord(r.height);
    if (header.localColors != nullptr) {
        bytes_.push_back(hasColorTable | tableSizeBits);
        putColors(*header.localColors);
    } else {
        bytes_.push_back(0);
    }
    // Each picture has a code stream of its own, so the coder starts over here.
    lzw_->begin();
    rowWidth_ = r.width;
    rowsLeft_ = r.height;
    return {};
}

// The picture's data once its last row is in: the code size, the sub-blocks, an empty one.
std::string MemoryGifStream::putRow(const std::uint8_t* indices) {
    lzw_->add(indices, static_cast<std::size_t>(rowWidth_));
    if (--rowsLeft_ > 0)
        return {};
    lzw_->finish();
    bytes_.push_back(GifLzw::codeSize);
    bytes_.insert(bytes_.end(), lzw_->blocks().begin(), lzw_->blocks().end());
    bytes_.push_back(0);
    return {};
}

// Splits the text into sub-blocks whose length fits in one byte: 600 characters become blocks of
// 255, 255 and 90. An empty text writes nothing at all.
std::string MemoryGifStream::putComment(const std::string& text) {
    if (text.empty())
        return {};
    bytes_.insert(bytes_.end(), {extensionIntroducer, commentLabel});
    for (std::size_t at = 0; at < text.size(); at += longestBlock) {
        const std::size_t length = std::min(longestBlock, text.size() - at);
        bytes_.push_back(static_cast<std::uint8_t>(length));
        bytes_.insert(bytes_.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                      text.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    bytes_.push_back(0);
    return {};
}

// The trailer is a plain last byte, so truncate can take it off again and pictures can follow.
std::string MemoryGifStream::close() {
    bytes_.push_back(trailer);
    return {};
}
