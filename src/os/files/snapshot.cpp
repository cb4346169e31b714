/*
 * Writes the graphics screen as a palette PNG, through libpng into an OutputFile that is committed
 * at the end. The inner write opens the file, encode prepares palette and text, and writePng sends
 * the rows. Errors come back as a Failure, where an empty reason means there is nothing to report,
 * as after an interrupted open.
 */
#include "os/files/snapshot.h"

#include <png.h>

#include <cerrno>

#include "devices/display.h"
#include "devices/program_end.h"
#include "os/files/output_file.h"

namespace {

// Why the snapshot was not written, and the system's error number behind it or 0.
struct Failure {
    std::string reason;
    int cause = 0;
};

// libpng reports errors through longjmp; this keeps the message.
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Failure failure;
};

// libpng requires that this never returns: the jump lands at the setjmp in writePng, with the
// message already kept in the PngWrite.
void onPngError(png_structp png, png_const_charp message) {
    static_cast<PngWrite*>(png_get_error_ptr(png))->failure.reason = message;
    png_longjmp(png, 1);
}

// Without a handler libpng would print its warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

// Bytes go through the output file, which keeps the system's reason for a failure.
void onPngWrite(png_structp png, png_bytep data, png_size_t length) {
    // png_error does not return, so no further rows are sent once a write has failed.
    if (!static_cast<OutputFile*>(png_get_io_ptr(png))->write(data, length))
        png_error(png, "write failed");
}

// Must exist though empty: given null, libpng would use its own flush, which takes the output
// pointer for a FILE.
void onPngFlush(png_structp) {}

// Only plain data crosses the setjmp, which libpng's error handling needs.
void writePng(PngWrite& w, OutputFile* file, const png_color* colors, png_text* chunks,
              int chunkCount) {
    // Zero on the first pass; nonzero when onPngError jumps back, with w.failure already set.
    if (setjmp(png_jmpbuf(w.png)) != 0)
        return;
    png_set_write_fn(w.png, file, onPngWrite, onPngFlush);
    png_set_IHDR(w.png, w.info, screenWidth, screenHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(w.png, w.info, colors, attributeCount);
    png_set_text(w.png, w.info, chunks, chunkCount);
    png_write_info(w.png, w.info);
    for (int y = 0; y < screenHeight; ++y) {
        // One byte a pixel, so at a width of 640 row 2 starts at byte 1280.
        png_write_row(w.png, framebuffer() + static_cast<std::ptrdiff_t>(y) * screenWidth);
    }
    png_write_end(w.png, w.info);
}

Failure encode(OutputFile& file, const TextChunks& text) {
    png_color colors[attributeCount];
    for (int a = 0; a < attributeCount; ++a) {
        const Rgb8 c = rgb8(paletteEntry(a));
        colors[a] = {c.red, c.green, c.blue};
    }
    std::vector<png_text> chunks(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        // png_text's pointers are not const; they point into text, which outlives the chunks.
        chunks[i].key = const_cast<char*>(text[i].first.c_str());
        chunks[i].text = const_cast<char*>(text[i].second.c_str());
    }
    PngWrite w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, onPngError, onPngWarning);
    if (w.png != nullptr)
        w.info = png_create_info_struct(w.png);
    // Covers both failures, since info stays null when the write struct could not be made.
    if (w.info == nullptr) {
        w.failure = {"out of memory", ENOMEM};
    } else {
        writePng(w, &file, colors, chunks.data(), static_cast<int>(chunks.size()));
    }
    // Reached after a libpng error too, because writePng then returns normally.
    png_destroy_write_struct(&w.png, &w.info);
    return w.failure;
}

Failure write(const std::string& path, const TextChunks& text) {
    OutputFile file;
    if (std::string error = file.open(path); !error.empty())
        return file.interrupted() ? Failure{} : Failure{error, file.cause()};
    Failure encoding = encode(file, text);
    if (!file.error().empty())
        return {file.error(), file.cause()};  // the system's own reason, not libpng's
    // Returning without a commit lets the file's destructor abandon it.
    if (!encoding.reason.empty())
        return encoding;
    // Up to 64 KiB may still be buffered, so a full disk can first show here.
    if (file.commit().empty()) {
        sayWhereItWent("the snapshot", path, file);
        return {};
    }
    return {file.error(), file.cause()};
}

}  // namespace

std::string writeSnapshot(const std::string& path, const TextChunks& text) {
    return write(path, text).reason;
}

void SnapshotWriter::graphicsLeaving() {
    if (!path_)
        return;
    const Failure failure = write(*path_, runDescription());
    if (!failure.reason.empty())
        failAtEnd(writeFailure("the snapshot", *path_, failure.reason, failure.cause));
}
