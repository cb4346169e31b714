#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "parts/record/gif_lzw.h"
#include "parts/record/gif_stream.h"

// The recorder's GIF encoded in memory, for a host with no file and no giflib (the page).
// The bytes are the ones the giflib stream writes for the same calls.
class MemoryGifStream : public GifStream {
  public:
    std::string open(const PaletteTable& globalColors) override;
    std::string beginPicture(const GifPictureHeader& header) override;
    std::string putRow(const std::uint8_t* indices) override;
    std::string putComment(const std::string& text) override;
    std::string close() override;

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Drops what was written after the first `size` bytes, between pictures, so that a
    // recording can be closed for a copy and then go on.
    void truncate(std::size_t size) { bytes_.resize(size); }
    // The bytes, leaving the stream empty.
    std::vector<std::uint8_t> takeBytes() { return std::exchange(bytes_, {}); }

  private:
    void putWord(int value);
    void putColors(const PaletteTable& colors);

    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<GifLzw> lzw_ = std::make_unique<GifLzw>();  // large tables: not on the stack
    int rowWidth_ = 0;
    int rowsLeft_ = 0;
};
