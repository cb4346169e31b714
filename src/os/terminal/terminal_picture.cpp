#include "os/terminal/terminal_picture.h"

#include <chafa.h>

#include <algorithm>

#include "devices/display.h"

namespace {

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

void moveTo(std::string& out, int row, int column) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

ChafaCanvasMode canvasMode(PictureKind kind, CellColors colors) {
    if (kind != PictureKind::symbols)
        return CHAFA_CANVAS_MODE_TRUECOLOR;  // images carry their own colours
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

// A cell's pixel size: the terminal's own where it tells it, else the usual 8 x 16.
void cellPixels(const TerminalGeometry& g, int& width, int& height) {
    const bool known = g.widthPixels > 0 && g.heightPixels > 0;
    width = known ? std::max(1, g.widthPixels / g.columns) : 8;
    height = known ? std::max(1, g.heightPixels / g.rows) : 16;
}

}  // namespace

Rectangle pictureCells(const TerminalGeometry& g, PictureKind kind) {
    int cellWidth = 0;
    int cellHeight = 0;
    cellPixels(g, cellWidth, cellHeight);
    // The cursor ends below an image: one in the last row would scroll the screen.
    const int rows = kind == PictureKind::symbols ? g.rows : std::max(g.rows - 1, 1);
    // The widest 4:3 area of whole cells that fits: width / height in pixels = 4 / 3.
    int width = g.columns;
    int height = (width * cellWidth * 3 + 2 * cellHeight) / (4 * cellHeight);
    if (height > rows) {
        height = rows;
        width =
            std::min(g.columns, (height * cellHeight * 4 + cellWidth * 3 / 2) / (3 * cellWidth));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    return {(g.columns - width) / 2, (rows - height) / 2, width, height};
}

struct TerminalPicture::Canvas {
    ChafaCanvas* canvas = nullptr;
    ChafaTermInfo* termInfo = nullptr;
    ~Canvas() {
        if (canvas != nullptr)
            chafa_canvas_unref(canvas);
        if (termInfo != nullptr)
            chafa_term_info_unref(termInfo);
    }
};

TerminalPicture::TerminalPicture(PictureKind kind, CellColors colors)
    : kind_(kind), colors_(colors) {}

TerminalPicture::~TerminalPicture() = default;

void TerminalPicture::resize(const TerminalGeometry& geometry) {
    geometry_ = geometry;
    cells_ = pictureCells(geometry, kind_);
    canvas_.reset();
    whole_ = true;
}

void TerminalPicture::makeCanvas() {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, cells_.width, cells_.height);
    chafa_canvas_config_set_canvas_mode(config, canvasMode(kind_, colors_));
    chafa_canvas_config_set_pixel_mode(config, pixelMode(kind_));
    int cellWidth = 0;
    int cellHeight = 0;
    cellPixels(geometry_, cellWidth, cellHeight);
    chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
    // Exact colours of a 16-colour picture need no dithering.
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_WIDE);  // one cell a symbol
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_symbol_map_unref(symbols);

    chafa_set_n_threads(1);  // a small picture is quicker drawn than shared out
    canvas_ = std::make_unique<Canvas>();
    canvas_->canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    // The fallback terminal knows every image protocol's sequences.
    if (kind_ != PictureKind::symbols)
        canvas_->termInfo = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    shown_.assign(static_cast<std::size_t>(cells_.width) * static_cast<std::size_t>(cells_.height),
                  Cell{});
}

std::string TerminalPicture::update(const ScreenImage& screen) {
    if (!canvas_)
        makeCanvas();
    // 0xAARRGGBB in memory on a little-endian machine: blue, green, red, alpha.
    chafa_canvas_draw_all_pixels(canvas_->canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                                 reinterpret_cast<const guint8*>(screen.data()), screenWidth,
                                 screenHeight, screenWidth * 4);
    std::string out;
    if (whole_)
        out += "\x1b[0m\x1b[2J";
    if (kind_ == PictureKind::symbols) {
        out += symbolChanges();
    } else {
        GString* image = chafa_canvas_print(canvas_->canvas, canvas_->termInfo);
        moveTo(out, cells_.y, cells_.x);
        out.append(image->str, image->len);
        g_string_free(image, TRUE);
    }
    whole_ = false;
    return out;
}

std::string TerminalPicture::symbolChanges() {
    std::string out;
    Cell pen{0, -2, -2};  // colours the terminal is known to be drawing in; none yet
    int cursorRow = -1;
    int cursorColumn = -1;
    for (int y = 0; y < cells_.height; ++y) {
        for (int x = 0; x < cells_.width; ++x) {
            Cell cell;
            cell.code = chafa_canvas_get_char_at(canvas_->canvas, x, y);
            chafa_canvas_get_raw_colors_at(canvas_->canvas, x, y, &cell.foreground,
                                           &cell.background);
            // A space shows only its background; libchafa gives it no foreground (-1).
            if (cell.foreground < 0)
                cell.foreground = cell.background;
            Cell& shown =
                shown_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cells_.width) +
                       static_cast<std::size_t>(x)];
            if (!whole_ && cell == shown)
                continue;
            shown = cell;
            if (cursorRow != y || cursorColumn != x)
                moveTo(out, cells_.y + y, cells_.x + x);
            if (cell.foreground != pen.foreground || cell.background != pen.background) {
                out += sgr(cell);
                pen = cell;
            }
            appendUtf8(out, cell.code);
            cursorRow = y;
            cursorColumn = x + 1;
        }
    }
    return out;
}

std::string TerminalPicture::sgr(const Cell& cell) const {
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
        const int base = value < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
        return std::to_string(base + value % 8);
    };
    return "\x1b[0;" + color(cell.foreground, true) + ';' + color(cell.background, false) + 'm';
}
