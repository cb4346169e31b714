#include "os/files/zlib_png.h"

#include <zlib.h>

#include <new>

#include "devices/display.h"
#include "parts/record/indexed_png.h"

namespace {

// libpng's settings for an indexed picture, whose rows it leaves unfiltered.
std::vector<std::uint8_t> deflated(std::vector<std::uint8_t>& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The bound leaves room for all of it, so one call finishes.
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::bad_alloc();
    return out;
}

}  // namespace

std::vector<std::uint8_t> snapshotPng(const TextChunks& text) {
    std::vector<std::uint8_t> rows = pngScanlines();
    return indexedPng(deflated(rows), palette(), text);
}
