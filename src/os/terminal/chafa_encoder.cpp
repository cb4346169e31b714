/*
 * Turns a palette-indexed picture into terminal output through libchafa. Each paint expands the
 * picture to 32-bit pixels and draws them on one canvas kept for the encoder's life. Then either
 * the canvas is printed whole as an image, or its cells are compared with those sent last and the
 * differing ones are written. The constructor fixes layout, colours and symbols, so another layout
 * needs a new encoder. The symbol path relies on the terminal still showing what earlier paints
 * sent, unless the view says it was cleared.
 */
#include "os/terminal/chafa_encoder.h"

#include <chafa.h>

#include <algorithm>

#include "parts/picture/screen_image.h"

namespace {

// Writes one code point as one to four UTF-8 bytes, with six bits in each continuation byte:
// 0x2580 becomes E2 96 80. The code must be a valid code point, since nothing is checked here.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

ChafaCanvasMode canvasMode(PictureKind kind, CellColors colors) {
    if (kind != PictureKind::symbols)
        return CHAFA_CANVAS_MODE_TRUECOLOR;  // images carry their own colours
    // This choice also fixes what the raw cell colours mean later: palette indexes in the indexed
    // modes, packed 0xRRGGBB in truecolor. The switch in sgr decodes them by the same CellColors,
    // so the two must agree.
    switch (colors) {
        case CellColors::sixteen:
            return CHAFA_CANVAS_MODE_INDEXED_16;
        case CellColors::indexed256:
            return CHAFA_CANVAS_MODE_INDEXED_256;
        case CellColors::truecolor:
            break;
    }
    return CHAFA_CANVAS_MODE_TRUECOLOR;
}

ChafaPixelMode pixelMode(PictureKind kind) {
    switch (kind) {
        case PictureKind::sixel:
            return CHAFA_PIXEL_MODE_SIXELS;
        case PictureKind::kitty:
            return CHAFA_PIXEL_MODE_KITTY;
        case PictureKind::iterm:
            return CHAFA_PIXEL_MODE_ITERM2;
        case PictureKind::symbols:
            break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

// Owns the canvas and, for image kinds, the terminal info; a copy would release both twice, so
// copying is deleted.
class ChafaEncoder : public PictureEncoder {
  public:
    ChafaEncoder(PictureKind kind, CellColors colors, const PictureLayout& layout);
    ~ChafaEncoder() override;
    ChafaEncoder(const ChafaEncoder&) = delete;
    ChafaEncoder& operator=(const ChafaEncoder&) = delete;

    std::string paint(const PictureView& view) override;

  private:
    struct Cell {
        std::uint32_t code = 0;
        int foreground = -1;
        int background = -1;
        bool operator==(const Cell&) const = default;
    };
    std::string symbolChanges(bool cleared);
    std::string sgr(const Cell& cell) const;

    PictureKind kind_;
    CellColors colors_;
    PictureLayout layout_;
    ChafaCanvas* canvas_ = nullptr;
    ChafaTermInfo* termInfo_ = nullptr;
    // The cells last sent, row by row. Sized for every kind but used for symbols alone.
    std::vector<Cell> shown_;
    // The expanded pixels, kept between paints so that the buffer is allocated once.
    std::vector<std::uint32_t> image_;
};

ChafaEncoder::ChafaEncoder(PictureKind kind, CellColors colors, const PictureLayout& layout)
    : kind_(kind), colors_(colors), layout_(layout) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, layout.cells.width, layout.cells.height);
    chafa_canvas_config_set_canvas_mode(config, canvasMode(kind_, colors_));
    chafa_canvas_config_set_pixel_mode(config, pixelMode(kind_));
    chafa_canvas_config_set_cell_geometry(config, layout.cell.width, layout.cell.height);
    // Exact colours of a 16-colour picture need no dithering.
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_WIDE);  // one cell a symbol
    chafa_canvas_config_set_symbol_map(config, symbols);
    // libchafa keeps what it needs of the map, and of the config below, so the references made
    // here are released at once.
    chafa_symbol_map_unref(symbols);

    chafa_set_n_threads(1);  // a small picture is quicker drawn than shared out
    canvas_ = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    // The fallback terminal knows every image protocol's sequences.
    if (kind_ != PictureKind::symbols)
        termInfo_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    // Code 0 is no drawn symbol, so the first symbol paint finds every cell different and sends
    // it, even when the view is not marked cleared.
    shown_.assign(static_cast<std::size_t>(layout.cells.width) *
                      static_cast<std::size_t>(layout.cells.height),
                  Cell{});
}

ChafaEncoder::~ChafaEncoder() {
    chafa_canvas_unref(canvas_);
    if (termInfo_ != nullptr)
        chafa_term_info_unref(termInfo_);
}

std::string ChafaEncoder::paint(const PictureView& view) {
    // The palette is converted once a paint, leaving one table lookup for each pixel. Values in
    // view.picture must stay below attributeCount, as the lookup has no range check.
    const std::array<std::uint32_t, attributeCount> pixels = [&view] {
        std::array<std::uint32_t, attributeCount> colors{};
        for (int a = 0; a < attributeCount; ++a)
            colors[static_cast<std::size_t>(a)] = PixelFormat{}.pixel((*view.palette)[a]);
        return colors;
    }();
    image_.resize(pixelCount);
    for (std::size_t i = 0; i < pixelCount; ++i)
        image_[i] = pixels[view.picture[i]];
    // 0xAARRGGBB in memory on a little-endian machine: blue, green, red, alpha.
    chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                                 reinterpret_cast<const guint8*>(image_.data()), screenWidth,
                                 screenHeight, screenWidth * 4);
    // The cleared flag matters to symbols alone, since an image is sent whole each time.
    if (kind_ == PictureKind::symbols)
        return symbolChanges(view.cleared);
    std::string out;
    // The returned GString belongs to the caller and is freed once its bytes have been appended.
    GString* image = chafa_canvas_print(canvas_, termInfo_);
    appendImageAt(out, layout_, layout_.cells.y, layout_.cells.x, {image->str, image->len});
    g_string_free(image, TRUE);
    return out;
}

// Walks the cells in row order and remembers the cursor and colours already set, so neighbours
// share one move and one colour sequence. If cells 5, 6 and 9 of a row changed, all in the same
// colours, it writes a move, the colours, two symbols, another move and the last symbol.
std::string ChafaEncoder::symbolChanges(bool cleared) {
    std::string out;
    Cell pen{0, -2, -2};  // colours the terminal is known to be drawing in; none yet
    int cursorRow = -1;
    int cursorColumn = -1;
    const Rectangle& cells = layout_.cells;
    for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x) {
            Cell cell;
            cell.code = chafa_canvas_get_char_at(canvas_, x, y);
            chafa_canvas_get_raw_colors_at(canvas_, x, y, &cell.foreground, &cell.background);
            // A space shows only its background; libchafa gives it no foreground (-1).
            if (cell.foreground < 0)
                cell.foreground = cell.background;
            Cell& shown =
                shown_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cells.width) +
                       static_cast<std::size_t>(x)];
            // After a clear the remembered cells no longer match the terminal, so equality proves
            // nothing and all are sent.
            if (!cleared && cell == shown)
                continue;
            shown = cell;
            if (cursorRow != y || cursorColumn != x)
                appendMoveTo(out, cells.y + y, cells.x + x);
            if (cell.foreground != pen.foreground || cell.background != pen.background) {
                out += sgr(cell);
                pen = cell;
            }
            appendUtf8(out, cell.code);
            cursorRow = y;
            // Printing a symbol advances the cursor by one column, so the next cell needs no move.
            // The next row always gets one, because cursorRow differs.
            cursorColumn = x + 1;
        }
    }
    return out;
}

// The leading 0 resets all attributes, so both colours must follow each time. In 256 colours,
// foreground 15 on background 4 gives the parameters 0;38;5;15;48;5;4.
std::string ChafaEncoder::sgr(const Cell& cell) const {
    const auto color = [this](int value, bool foreground) {
        switch (colors_) {
            case CellColors::truecolor:
                return std::string(foreground ? "38;2;" : "48;2;") +
                       std::to_string(value >> 16 & 0xFF) + ';' +
                       std::to_string(value >> 8 & 0xFF) + ';' + std::to_string(value & 0xFF);
            case CellColors::indexed256:
                return std::string(foreground ? "38;5;" : "48;5;") + std::to_string(value);
            case CellColors::sixteen:
                break;
        }
        // Colours 0 to 7 count from 30 or 40, and 8 to 15 from 90 or 100: foreground 12 gives 90 +
        // 4 = 94.
        const int base = value < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
        return std::to_string(base + value % 8);
    };
    return "\x1b[0;" + color(cell.foreground, true) + ';' + color(cell.background, false) + 'm';
}

}  // namespace

std::unique_ptr<PictureEncoder> makeChafaEncoder(PictureKind kind, CellColors colors,
                                                 const PictureLayout& layout) {
    return std::make_unique<ChafaEncoder>(kind, colors, layout);
}
