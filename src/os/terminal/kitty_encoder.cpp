#include "os/terminal/kitty_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <vector>

#include "parts/picture/band_plan.h"
#include "parts/picture/screen_image.h"
#include "parts/terminal/base64.h"

namespace {

// The image's own number, not the 31 of the terminal's query.
constexpr int imageId = 7311;
// The protocol takes at most this many characters of data an escape.
constexpr std::size_t chunkCharacters = 4096;
// What a band costs beyond its pixels, in pixels: an edit's escape and stream frame take
// some 80 bytes, as many as about 4000 unchanged pixels of a box, transparent, compressed.
constexpr int bandCost = 4096;

std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();  // the bound leaves room for all of it; only memory can fail
    out.resize(size);
    return out;
}

// A graphics command with these keys and this compressed data, in as many escapes as the
// protocol's chunks take: the keys go with the first, `m=1` says more follow.
std::string command(const std::string& keys, const std::vector<std::uint8_t>& zlibData) {
    std::string data;
    appendBase64(data, zlibData);
    std::string out;
    for (std::size_t at = 0; at == 0 || at < data.size(); at += chunkCharacters) {
        out += "\x1b_G";
        if (at == 0)
            out += keys + ",o=z,";
        out += at + chunkCharacters < data.size() ? "m=1;" : "m=0;";
        out.append(data, at, chunkCharacters);
        out += "\x1b\\";
    }
    return out;
}

class KittyEncoder : public PictureEncoder {
  public:
    explicit KittyEncoder(const PictureLayout& layout) : layout_(layout) {}
    std::string paint(const PictureView& view) override;
    std::string erase() const override {
        std::string out;
        put(out, "\x1b_Ga=d,d=I,i=" + std::to_string(imageId) + ",q=2\x1b\\");
        return out;
    }

  private:
    std::string wholeImage(const PictureView& view) const;
    std::string band(const PictureView& view, bool whole, Band rows) const;
    std::vector<std::uint8_t> pixels(const PictureView& view, bool whole, RowSpan columns,
                                     Band rows) const;
    void put(std::string& out, std::string_view image) const {
        appendImageAt(out, layout_, layout_.cells.y, layout_.cells.x, image);
    }

    PictureLayout layout_;
    AttributePicture shown_{};  // the picture the image now holds
    PaletteTable palette_{};
    std::array<Band, screenHeight> bands_{};
};

std::string KittyEncoder::paint(const PictureView& view) {
    std::string out;
    if (view.cleared) {
        out = wholeImage(view);
    } else {
        const bool whole = *view.palette != palette_;  // every pixel's colour may differ
        const int count = planRowBands(*view.changes, 1, bandCost, bands_);
        for (int i = 0; i < count; ++i)
            out += band(view, whole, bands_[static_cast<std::size_t>(i)]);
    }
    std::copy_n(view.picture, pixelCount, shown_.begin());
    palette_ = *view.palette;
    return out;
}

// The image sent whole and placed, in place of any that an earlier picture left.
std::string KittyEncoder::wholeImage(const PictureView& view) const {
    std::string out = erase();
    // C=1 leaves the cursor where it was, so the picture never scrolls the screen.
    put(out, command("a=T,i=" + std::to_string(imageId) + ",f=32,s=" + std::to_string(screenWidth) +
                         ",v=" + std::to_string(screenHeight) +
                         ",c=" + std::to_string(layout_.cells.width) +
                         ",r=" + std::to_string(layout_.cells.height) + ",C=1,q=2",
                     compressed(pixels(view, true, {0, screenWidth - 1}, {0, screenHeight - 1}))));
    return out;
}

// The pixels of this box that changed, or all when `whole`, as RGBA; the rest are
// transparent, so composed onto the image they leave it as it is, and they cost next to
// nothing compressed.
std::vector<std::uint8_t> KittyEncoder::pixels(const PictureView& view, bool whole, RowSpan columns,
                                               Band rows) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(columns.last - columns.first + 1) *
                                  static_cast<std::size_t>(rows.last - rows.first + 1) * 4);
    std::uint8_t* pixel = out.data();
    for (int y = rows.first; y <= rows.last; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * screenWidth;
        for (int x = columns.first; x <= columns.last; ++x, pixel += 4) {
            const std::uint8_t attribute = view.picture[row + static_cast<std::size_t>(x)];
            if (!whole && attribute == shown_[row + static_cast<std::size_t>(x)])
                continue;
            const Rgb8 color = rgb8((*view.palette)[attribute]);
            pixel[0] = color.red;
            pixel[1] = color.green;
            pixel[2] = color.blue;
            pixel[3] = 0xFF;
        }
    }
    return out;
}

// The changed pixels of these rows composed onto the image, in the box around them. An
// edit's later chunks would be taken by kitty 0.26 for a new image, so a box whose data
// takes more than one chunk goes in bands of fewer rows, each about half a chunk as its
// share of the data; a single row always fits, 2560 bytes of pixels compressing to little
// more.
std::string KittyEncoder::band(const PictureView& view, bool whole, Band rows) const {
    RowSpan columns = RowSpan::none();
    for (int y = rows.first; y <= rows.last; ++y) {
        const RowSpan& span = (*view.changes)[static_cast<std::size_t>(y)];
        if (!span.empty()) {
            columns.first = std::min(columns.first, span.first);
            columns.last = std::max(columns.last, span.last);
        }
    }
    if (columns.empty())
        return {};
    const std::vector<std::uint8_t> data = compressed(pixels(view, whole, columns, rows));
    const std::size_t characters = (data.size() + 2) / 3 * 4;
    if (characters > chunkCharacters && rows.last > rows.first) {
        const int height = rows.last - rows.first + 1;
        const int parts = std::min(height, static_cast<int>(characters * 2 / chunkCharacters));
        std::string out;
        for (int part = 0; part < parts; ++part) {
            out += band(
                view, whole,
                {rows.first + height * part / parts, rows.first + height * (part + 1) / parts - 1});
        }
        return out;
    }
    // r=1: the edit is of the image's only frame, the one shown.
    std::string out;
    put(out, command("a=f,i=" + std::to_string(imageId) + ",r=1,x=" +
                         std::to_string(columns.first) + ",y=" + std::to_string(rows.first) +
                         ",s=" + std::to_string(columns.last - columns.first + 1) +
                         ",v=" + std::to_string(rows.last - rows.first + 1) + ",f=32,q=2",
                     data));
    return out;
}

}  // namespace

std::unique_ptr<PictureEncoder> makeKittyEncoder(const PictureLayout& layout) {
    return std::make_unique<KittyEncoder>(layout);
}
