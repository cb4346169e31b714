#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The LZW compression of a GIF picture of 4-bit indices, code for code and byte for byte as
// giflib's own encoder makes it: a clear code first, a new code for every string not yet
// known, the code width growing at the same points, a clear when 4095 codes are in use,
// the codes packed from the low bit into sub-blocks of up to 255 bytes. It is quicker: a
// string's extensions are looked up in a table indexed by code and pixel, and a run of one
// index is taken in steps of whole known runs rather than pixel by pixel.
class GifLzw {
  public:
    static constexpr int codeSize = 4;  // the minimum code size, for 16 colours

    // Starts a picture; the sub-blocks of the last one are dropped.
    void begin();
    // The next pixels, each an index below 16.
    void add(const std::uint8_t* indices, std::size_t count);
    // Ends the picture: what is left, the end code, and the bits flushed.
    void finish();
    // The picture's data sub-blocks so far, each a length byte and that many bytes; the
    // empty block that ends them is not included.
    const std::vector<std::uint8_t>& blocks() const { return blocks_; }

  private:
    static constexpr int clearCode = 1 << codeSize;
    static constexpr int endCode = clearCode + 1;
    static constexpr int firstFreeCode = endCode + 1;
    static constexpr int codeLimit = 4095;  // a clear comes when the next code would be this
    static constexpr int noCode = 0;        // no string is ever given code 0 as an extension

    void reset();
    void output(int code);
    void put(std::uint8_t byte);
    // The string of `code` followed by `pixel` is new: out goes `code`, in the new string.
    void extend(int code, std::uint8_t pixel);

    // For each code and pixel, the code of that string extended by the pixel, or noCode.
    std::array<std::uint16_t, std::size_t{4096} * 16> next_{};
    // For each index, the codes of its runs: runs_[i][n] is the run of n + 1 pixels, and
    // runLength_[i] how many of them are known.
    std::array<std::array<std::uint16_t, 4096>, 16> runs_{};
    std::array<int, 16> runLength_{};
    std::vector<std::uint16_t> filled_;  // where next_ holds a code, for a quick clear

    int nextCode_ = firstFreeCode;
    int codeBits_ = codeSize + 1;
    int widerAt_ = 1 << (codeSize + 1);
    int current_ = -1;  // the code of the string matched so far; -1 before the first pixel
    // While the string matched is a run of one index: that index and the run's length.
    int runIndex_ = 0;
    int runSoFar_ = 0;
    std::uint64_t bits_ = 0;
    int bitCount_ = 0;
    std::vector<std::uint8_t> blocks_;
    std::size_t blockStart_ = 0;
};
