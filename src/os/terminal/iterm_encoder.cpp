/*
 * Turns a picture into terminal text: paint() flattens the palette once, then writes an escape
 * with a base64 PNG for each tile that image_.take() returns. png() reads its pixels from image_,
 * so take() has to run before it. Tiles are measured in cells until png() converts them to pixels.
 * image_ and the scratch buffer pixels_ live on between calls, so one encoder cannot paint from
 * two threads at once.
 */
#include "os/terminal/iterm_encoder.h"

#include <png.h>

#include <array>
#include <new>
#include <vector>

#include "parts/terminal/base64.h"
#include "parts/terminal/cell_image.h"

namespace {

// Each colour's red, green and blue, as a PNG's palette holds them.
using Colours = std::array<std::uint8_t, std::size_t{3} * attributeCount>;

class ItermEncoder : public PictureEncoder {
  public:
    explicit ItermEncoder(const PictureLayout& layout) : layout_(layout), image_(layout) {}

    std::string paint(const PictureView& view) override {
        Colours colours{};
        for (std::size_t a = 0; a < attributeCount; ++a) {
            // Three bytes to a colour: attribute 5 fills bytes 15 to 17, where libpng looks up
            // index 5.
            const Rgb8 c = rgb8((*view.palette)[a]);
            colours[3 * a] = c.red;
            colours[3 * a + 1] = c.green;
            colours[3 * a + 2] = c.blue;
        }
        std::string out;
        for (const Rectangle& tile : image_.take(view)) {
            // Width and height without a unit count cells, so the terminal scales the PNG to the
            // tile whatever its real cell size.
            std::string image = "\x1b]1337;File=inline=1;width=" + std::to_string(tile.width) +
                                ";height=" + std::to_string(tile.height) +
                                ";preserveAspectRatio=0:";
            appendBase64(image, png(tile, colours));
            image += '\a';
            appendImageAt(out, layout_, layout_.cells.y + tile.y, layout_.cells.x + tile.x, image);
        }
        return out;
    }

  private:
    // The tile's pixels as an indexed PNG of the 16 colours.
    std::vector<std::uint8_t> png(const Rectangle& tile, const Colours& colours) {
        // With cells 8 pixels wide, a tile at x 3 and 2 wide starts at pixel 24 and spans 16.
        const int left = tile.x * layout_.cell.width;
        const int top = tile.y * layout_.cell.height;
        const int width = tile.width * layout_.cell.width;
        const int height = tile.height * layout_.cell.height;
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] = image_.at(left + x, top + y);
            }
        }
        png_image description{};
        description.version = PNG_IMAGE_VERSION;
        description.width = static_cast<png_uint_32>(width);
        description.height = static_cast<png_uint_32>(height);
        // Each pixel is a one-byte index into the colour map, so the row stride passed below is
        // simply the width.
        description.format = PNG_FORMAT_RGB_COLORMAP;
        description.colormap_entries = attributeCount;
        png_alloc_size_t size = 0;
        // The first call tells the size, the second writes.
        std::vector<std::uint8_t> file;
        for (int pass = 0; pass < 2; ++pass) {
            file.resize(size);
            if (png_image_write_to_memory(&description, pass == 0 ? nullptr : file.data(), &size, 0,
                                          pixels_.data(), width, colours.data()) == 0) {
                png_image_free(&description);
                throw std::bad_alloc();  // libpng fails here only when memory runs out
            }
        }
        // The writing call sets size to the bytes it really wrote, so this cuts off any room left
        // over.
        file.resize(size);
        return file;
    }

    PictureLayout layout_;
    CellImage image_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace

std::unique_ptr<PictureEncoder> makeItermEncoder(const PictureLayout& layout) {
    return std::make_unique<ItermEncoder>(layout);
}
