/*
 * Decodes a GIF held in memory with giflib and composes its pictures on one canvas, as a viewer
 * would. readGif loads a file and passes its bytes to decodeGif, which lets giflib pull them
 * through readMemory, gathers loop and comment data with readExtensions, then draws the pictures
 * in order. Each picture builds on the canvas left by the one before, so disposal comes after the
 * caller's check and before the next picture. Failures are reported to GoogleTest rather than
 * thrown.
 */
#include "support/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

// The first differing pixel, for a readable failure.
::testing::AssertionResult sameCanvas(const Canvas& actual, const Canvas& expected) {
    // Both canvases must hold gifPixelCount entries, as the loop does not look at their sizes.
    // Index 641 is reported as pixel 1,1.
    for (std::size_t i = 0; i < gifPixelCount; ++i) {
        if (actual[i] != expected[i]) {
            return ::testing::AssertionFailure()
                   << "pixel " << i % gifWidth << "," << i / gifWidth << " is " << std::hex
                   << actual[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

namespace {

// The string is borrowed and must outlive the reader; `at` is the next byte to hand out and does
// not pass the end.
struct MemoryReader {
    const std::string* bytes;
    std::size_t at = 0;
};

// The read callback for giflib, which finds the reader in UserData. Near the end it returns fewer
// bytes than asked for, and 0 at the end, which giflib takes as a failed read.
int readMemory(GifFileType* gif, GifByteType* into, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t n =
        std::min(static_cast<std::size_t>(length), reader->bytes->size() - reader->at);
    std::copy_n(reader->bytes->data() + reader->at, n, into);
    reader->at += n;
    return static_cast<int>(n);
}

// Loop and comment extensions may stand before any picture or before the trailer.
void readExtensions(const ExtensionBlock* blocks, int count, DecodedGif& gif) {
    for (int b = 0; b < count; ++b) {
        const ExtensionBlock& block = blocks[b];
        const std::string data(reinterpret_cast<const char*>(block.Bytes), block.ByteCount);
        // The loop data is the sub-block after the name, hence the check that another block
        // follows. Its bytes are an identifier, 1, and a 16-bit repeat count with the low byte
        // first; a count of 0 means repeat for ever.
        if (block.Function == APPLICATION_EXT_FUNC_CODE && data == "NETSCAPE2.0" && b + 1 < count) {
            const ExtensionBlock& next = blocks[b + 1];
            gif.loopsForever = next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 &&
                               next.Bytes[2] == 0;
        }
        if (block.Function == COMMENT_EXT_FUNC_CODE) {
            gif.comment += data;
            // A GIF sub-block holds at most 255 bytes, so a longer comment goes on in continuation
            // blocks, which are joined until another kind of block comes.
            for (int c = b + 1; c < count && blocks[c].Function == CONTINUE_EXT_FUNC_CODE; ++c) {
                gif.comment.append(reinterpret_cast<const char*>(blocks[c].Bytes),
                                   blocks[c].ByteCount);
            }
        }
    }
}

}  // namespace

DecodedGif decodeGif(const std::string& bytes, const PictureCheck& eachPicture) {
    DecodedGif result;
    MemoryReader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readMemory, &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        // When opening fails there is no gif to ask, so the reason is in `error`; after a failed
        // slurp it is in the gif, which must still be closed.
        ADD_FAILURE() << "giflib cannot read the file: "
                      << GifErrorString(gif != nullptr ? gif->Error : error);
        if (gif != nullptr)
            DGifCloseFile(gif, &error);
        return result;
    }
    EXPECT_EQ(gif->SWidth, gifWidth);
    EXPECT_EQ(gif->SHeight, gifHeight);
    Canvas canvas(gifPixelCount, 0);
    // giflib keeps the extensions that follow the last picture on the file itself and the others
    // on the picture they precede. These are read first, so a comment before the trailer comes
    // first in the joined text.
    readExtensions(gif->ExtensionBlocks, gif->ExtensionBlockCount, result);
    for (int p = 0; p < gif->ImageCount; ++p) {
        const SavedImage& image = gif->SavedImages[p];
        readExtensions(image.ExtensionBlocks, image.ExtensionBlockCount, result);
        // A picture without a control block has no transparent index and no delay.
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, p, &control);
        const GifImageDesc& d = image.ImageDesc;
        // A picture's own colour table replaces the global one for that picture alone.
        const ColorMapObject* colors = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        // Copied before drawing, because DISPOSE_PREVIOUS has to bring back exactly this state.
        const Canvas before = canvas;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // A transparent pixel leaves what the earlier pictures put there.
                if (index == control.TransparentColor)
                    continue;
                const GifColorType c = colors->Colors[index];
                canvas[(d.Top + y) * gifWidth + d.Left + x] =
                    static_cast<std::uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue);
            }
        }
        result.pictures.push_back(
            {{d.Left, d.Top, d.Width, d.Height}, d.ColorMap != nullptr, control.DelayTime});
        result.totalDelay += control.DelayTime;
        // The check runs before disposal, so it sees the picture as it is shown.
        if (eachPicture)
            eachPicture(result.pictures.back(), canvas);
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            // Only the picture's own rectangle is cleared, to 0; the rest of the canvas stays.
            for (int y = 0; y < d.Height; ++y) {
                for (int x = 0; x < d.Width; ++x)
                    canvas[(d.Top + y) * gifWidth + d.Left + x] = 0;
            }
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    // This is the canvas after the last picture's disposal, so it can differ from what the last
    // check saw.
    result.last = canvas;
    DGifCloseFile(gif, &error);
    return result;
}

DecodedGif readGif(const std::string& path, const PictureCheck& eachPicture) {
    std::ifstream in(path, std::ios::binary);
    // A file that does not open is reported here and then decoded as an empty string, which adds
    // giflib's failure.
    EXPECT_TRUE(in.is_open()) << path;
    return decodeGif({std::istreambuf_iterator<char>(in), {}}, eachPicture);
}
