#include "parts/terminal/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "parts/terminal/cell_image.h"

namespace {

// A sixel is a column of this many pixels, its top the lowest bit.
constexpr int sixelHeight = 6;

// A 6-bit palette component as a sixel colour's percentage.
int percent(int component) {
    return (component * 100 + 31) / 63;
}

// `count` sixels of these bits, repeated with !count where that is shorter.
void appendRun(std::string& out, int count, std::uint8_t bits) {
    const char sixel = static_cast<char>('?' + bits);
    if (count > 3) {
        out += '!' + std::to_string(count) + sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

class SixelEncoder : public PictureEncoder {
  public:
    explicit SixelEncoder(const PictureLayout& layout) : layout_(layout), image_(layout) {}

    std::string paint(const PictureView& view) override {
        std::string out;
        for (const Rectangle& tile : image_.take(view)) {
            appendImageAt(out, layout_, layout_.cells.y + tile.y, layout_.cells.x + tile.x,
                          sixels(view, tile));
        }
        return out;
    }

  private:
    // The tile's pixels as one sixel image. Bits left clear are transparent (P2=1), so the
    // last sixel row of a tile whose cells end inside it leaves the pixels below as they are.
    std::string sixels(const PictureView& view, const Rectangle& tile) {
        const int left = tile.x * layout_.cell.width;
        const int top = tile.y * layout_.cell.height;
        const int width = tile.width * layout_.cell.width;
        const int height = tile.height * layout_.cell.height;
        for (auto& colour : bits_)
            colour.assign(static_cast<std::size_t>(width), 0);

        std::string rows;
        std::array<bool, attributeCount> defined{};
        for (int y = 0; y < height; y += sixelHeight) {
            if (y > 0)
                rows += '-';  // the next sixel row; none after the last, which could scroll
            std::array<int, attributeCount> count{};
            const int sixelRows = std::min(sixelHeight, height - y);
            for (int dy = 0; dy < sixelRows; ++dy) {
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t a = image_.at(left + x, top + y + dy);
                    bits_[a][static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1U << dy);
                    ++count[a];
                }
            }
            // The row's commonest colour fills it first, in a run or two; each other colour
            // then paints its own pixels over it.
            const auto common = static_cast<std::size_t>(
                std::max_element(count.begin(), count.end()) - count.begin());
            bits_[common].assign(static_cast<std::size_t>(width),
                                 static_cast<std::uint8_t>((1U << sixelRows) - 1));
            appendColour(rows, static_cast<int>(common), bits_[common]);
            defined[common] = true;
            for (std::size_t a = 0; a < attributeCount; ++a) {
                if (count[a] == 0 || a == common)
                    continue;
                defined[a] = true;
                rows += '$';  // back to the row's start for the next colour
                appendColour(rows, static_cast<int>(a), bits_[a]);
            }
            for (std::size_t a = 0; a < attributeCount; ++a) {
                if (count[a] != 0)
                    bits_[a].assign(static_cast<std::size_t>(width), 0);
            }
        }

        // DCS P1;P2;P3 q: P2=1, pixels of no colour stay as they are; the raster attributes
        // give square pixels and the image's size.
        std::string image =
            "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
        for (int a = 0; a < attributeCount; ++a) {
            if (!defined[static_cast<std::size_t>(a)])
                continue;
            const PaletteColor c = (*view.palette)[static_cast<std::size_t>(a)];
            image += '#' + std::to_string(a) + ";2;" + std::to_string(percent(redOf(c))) + ';' +
                     std::to_string(percent(greenOf(c))) + ';' + std::to_string(percent(blueOf(c)));
        }
        image += rows;
        image += "\x1b\\";
        return image;
    }

    // One colour's sixels of a row, runs repeated, the clear ones after its last left out.
    static void appendColour(std::string& out, int colour, const std::vector<std::uint8_t>& bits) {
        out += '#' + std::to_string(colour);
        std::size_t end = bits.size();
        while (end > 0 && bits[end - 1] == 0)
            --end;
        for (std::size_t x = 0; x < end;) {
            std::size_t run = x + 1;
            while (run < end && bits[run] == bits[x])
                ++run;
            appendRun(out, static_cast<int>(run - x), bits[x]);
            x = run;
        }
    }

    PictureLayout layout_;
    CellImage image_;
    std::array<std::vector<std::uint8_t>, attributeCount> bits_;  // each colour's sixels of a row
};

}  // namespace

std::unique_ptr<PictureEncoder> makeSixelEncoder(const PictureLayout& layout) {
    return std::make_unique<SixelEncoder>(layout);
}
