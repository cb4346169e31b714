/*
 * Builds a PNG of the screen in memory, in two steps with the compression left to the caller in
 * between. The first gives the raw rows; the second takes them back compressed and wraps them in
 * chunks with the palette and texts.
 */
#include "parts/record/indexed_png.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "devices/display.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The compressed rows in chunks of this size, as libpng writes them.
constexpr std::size_t idatSize = 8192;

// The CRC's effect of each byte value, worked out bit by bit at compile time, so that a chunk's
// checksum takes one lookup per byte.
constexpr std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto crcOfByte = crcTable();

// Most significant byte first, as PNG stores its numbers: 640 becomes 0, 0, 2, 128.
void putBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: its length, type and data, then the CRC of type and data.
void putChunk(Bytes& out, std::string_view type, std::span<const std::uint8_t> data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // An offset rather than an iterator, since the inserts below may reallocate the buffer. It
    // lies past the length, which the CRC leaves out.
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = typeStart; i < out.size(); ++i)
        crc = crcOfByte[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    putBigEndian(out, crc ^ 0xFFFFFFFFU);
}

}  // namespace

Bytes pngScanlines() {
    Bytes rows;
    rows.reserve(pixelCount + screenHeight);
    const std::uint8_t* pixels = framebuffer();
    for (std::size_t y = 0; y < screenHeight; ++y) {
        // Each row starts with its filter type; 0 means the pixels follow unfiltered.
        rows.push_back(0);
        rows.insert(rows.end(), pixels + y * screenWidth, pixels + (y + 1) * screenWidth);
    }
    return rows;
}

Bytes indexedPng(std::span<const std::uint8_t> compressedScanlines, const PaletteTable& colors,
                 const TextChunks& text) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian(header, screenWidth);
    putBigEndian(header, screenHeight);
    header.insert(header.end(),
                  {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, filters, no interlace
    putChunk(png, "IHDR", header);

    Bytes palette;
    for (int a = 0; a < attributeCount; ++a) {
        const Rgb8 c = rgb8(colors[a]);
        palette.insert(palette.end(), {c.red, c.green, c.blue});
    }
    // The palette has to stand before the image data, whose pixels are indices into it.
    putChunk(png, "PLTE", palette);

    for (const auto& [key, value] : text) {
        Bytes chunk(key.begin(), key.end());
        // The zero byte separates key from value, so a key must not contain one itself.
        chunk.push_back(0);
        chunk.insert(chunk.end(), value.begin(), value.end());
        putChunk(png, "tEXt", chunk);
    }
    // 20000 compressed bytes become chunks of 8192, 8192 and 3616; a reader joins them into one
    // stream, so the cuts may fall anywhere.
    for (std::size_t at = 0; at < compressedScanlines.size(); at += idatSize) {
        const std::size_t size = std::min(idatSize, compressedScanlines.size() - at);
        putChunk(png, "IDAT", compressedScanlines.subspan(at, size));
    }
    putChunk(png, "IEND", {});
    return png;
}
