/*
 * Streams an animated GIF through giflib into an OutputFile, with the pixels compressed by GifLzw.
 * The order is open, then for each picture beginPicture and one putRow per row, with comments
 * between pictures, and close last. Every step returns an empty string on success. The first
 * failure stays in error_, and the steps after open return it without calling giflib again.
 */
#include "os/files/giflib_stream.h"

#include <gif_lib.h>

#include "os/files/output_file.h"

namespace {

constexpr int colorBits = 4;  // 16 entries

// giflib copies the table it is given.
ColorMapObject* colorMap(const PaletteTable& palette) {
    GifColorType colors[attributeCount];
    for (int a = 0; a < attributeCount; ++a) {
        const Rgb8 c = rgb8(palette[a]);
        colors[a] = {c.red, c.green, c.blue};
    }
    // The caller owns the result and frees it with GifFreeMapObject. It is null when memory runs
    // out; giflib also refuses a count that is not a power of two.
    return GifMakeMapObject(attributeCount, colors);
}

}  // namespace

GiflibStream::GiflibStream(OutputFile& file) : file_(file) {}

GiflibStream::~GiflibStream() {
    // After close gif_ is null and nothing is left to free. A stream abandoned midway or failed
    // still holds giflib's state here.
    if (gif_ != nullptr) {
        discard_ = true;  // giflib frees its state only by closing, which writes a trailer
        EGifCloseFile(gif_, nullptr);
    }
}

// giflib takes any count other than length as a failed write. While discarding, the full length is
// returned so that closing goes through with no byte reaching the file.
int GiflibStream::write(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* self = static_cast<GiflibStream*>(gif->UserData);
    if (self->discard_)
        return length;
    return self->file_.write(bytes, static_cast<std::size_t>(length)) ? length : 0;
}

std::string GiflibStream::failed(int giflibError) {
    // giflib reports a failed write as one of two codes; the system knows why it failed.
    if (!file_.error().empty()) {
        error_ = file_.error();
    } else {
        const char* message = GifErrorString(giflibError);
        error_ = message != nullptr ? message : "GIF encoding failed";
    }
    // From here on nothing more is written, not even the trailer when the destructor closes
    // giflib.
    discard_ = true;
    return error_;
}

std::string GiflibStream::open(const PaletteTable& globalColors) {
    int error = 0;
    gif_ = EGifOpen(this, write, &error);
    if (gif_ == nullptr)
        return failed(error);
    // Selects GIF89, which has the extension blocks used below. It must come before the screen
    // description, because that call writes the signature.
    EGifSetGifVersion(gif_, true);
    ColorMapObject* map = colorMap(globalColors);
    const bool ok = map != nullptr &&
                    EGifPutScreenDesc(gif_, screenWidth, screenHeight, colorBits, 0, map) == GIF_OK;
    // Freed before the result is tested, so that both outcomes release it; null is accepted.
    GifFreeMapObject(map);
    if (!ok)
        return failed(map == nullptr ? E_GIF_ERR_NOT_ENOUGH_MEM : gif_->Error);
    static const GifByteType application[] = "NETSCAPE2.0";
    static const GifByteType loopForever[] = {1, 0, 0};  // sub-block 1: a loop count of 0
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, application) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, loopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        return failed(gif_->Error);
    }
    return {};
}

std::string GiflibStream::beginPicture(const GifPictureHeader& header) {
    if (!error_.empty())
        return error_;
    GraphicsControlBlock control{};
    // Each picture stays on the screen, so the next one need cover only part of it.
    control.DisposalMode = DISPOSE_DO_NOT;
    // In hundredths of a second: 5 means 50 ms.
    control.DelayTime = header.delayCentiseconds;
    control.TransparentColor =
        header.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : header.transparentIndex;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR)
        return failed(gif_->Error);
    // A null map makes the picture use the global colours given to open.
    ColorMapObject* map = nullptr;
    if (header.localColors != nullptr) {
        map = colorMap(*header.localColors);
        if (map == nullptr)
            return failed(E_GIF_ERR_NOT_ENOUGH_MEM);
    }
    const Rectangle& r = header.area;
    const bool ok = EGifPutImageDesc(gif_, r.x, r.y, r.width, r.height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok)
        return failed(gif_->Error);
    // These drive putRow: for an area 16 wide and 8 high, each call reads 16 indices and the
    // eighth completes the picture.
    rowWidth_ = r.width;
    rowsLeft_ = r.height;
    lzw_->begin();
    return {};
}

std::string GiflibStream::putRow(const std::uint8_t* indices) {
    if (!error_.empty())
        return error_;
    lzw_->add(indices, static_cast<std::size_t>(rowWidth_));
    // Earlier rows only feed the compressor; giflib gets the data after the last one.
    if (--rowsLeft_ > 0)
        return {};
    lzw_->finish();
    // giflib wrote the code size with the picture's header; then come the sub-blocks, each
    // its length and its bytes, and an empty one.
    const std::vector<std::uint8_t>& blocks = lzw_->blocks();
    // The step is the length byte plus one: a block of 255 data bytes moves at by 256. The first
    // block goes with the code size, the others without.
    for (std::size_t at = 0; at < blocks.size(); at += blocks[at] + 1U) {
        const int put = at == 0 ? EGifPutCode(gif_, GifLzw::codeSize, &blocks[at])
                                : EGifPutCodeNext(gif_, &blocks[at]);
        if (put == GIF_ERROR)
            return failed(gif_->Error);
    }
    // A null block writes the empty one that ends the picture's data.
    if (EGifPutCodeNext(gif_, nullptr) == GIF_ERROR)
        return failed(gif_->Error);
    return {};
}

std::string GiflibStream::putComment(const std::string& text) {
    // With no text and no earlier error, error_ is empty and reads as success.
    if (!error_.empty() || text.empty())
        return error_;
    if (EGifPutComment(gif_, text.c_str()) == GIF_ERROR)
        return failed(gif_->Error);
    return {};
}

std::string GiflibStream::close() {
    if (!error_.empty())
        return error_;
    int error = 0;
    GifFileType* gif = gif_;
    // Cleared before the call so that the destructor cannot close the same state twice. The error
    // code therefore comes through the local variable.
    gif_ = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        return failed(error);
    return error_ = file_.error();  // giflib does not check the trailer's write
}
