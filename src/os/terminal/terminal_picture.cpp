/*
 * Turns successive pictures into terminal bytes. A new size or pane offset only drops the encoder
 * and asks for a clear; the next update() builds an encoder from the geometry and offset then
 * held. Otherwise the same encoder is kept from picture to picture.
 */
#include "os/terminal/terminal_picture.h"

#include "os/terminal/iterm_encoder.h"
#include "os/terminal/kitty_encoder.h"
#include "parts/terminal/sixel_encoder.h"
#include "parts/terminal/symbol_encoder.h"

TerminalPicture::TerminalPicture(PictureKind kind, CellColors colors, bool synchronizedOutput)
    : kind_(kind), colors_(colors), synchronizedOutput_(synchronizedOutput) {}

void TerminalPicture::resize(const TerminalGeometry& geometry) {
    geometry_ = geometry;
    // From here until the next update(), erase() returns nothing, so images to be taken off must
    // be erased before the resize.
    encoder_.reset();
    redraw();
}

void TerminalPicture::redraw() {
    cleared_ = true;
    sent_.forget();
}

void TerminalPicture::placeInPane(PaneOffset offset) {
    pane_ = offset;
    encoder_.reset();
    redraw();
}

std::string TerminalPicture::update(const std::uint8_t* picture, const PaletteTable& palette) {
    if (!encoder_) {
        const PictureLayout layout{pictureCells(geometry_, kind_), cellSize(geometry_), pane_};
        switch (kind_) {
            case PictureKind::symbols:
                encoder_ = makeSymbolEncoder(colors_, layout);
                break;
            case PictureKind::sixel:
                encoder_ = makeSixelEncoder(layout);
                break;
            case PictureKind::iterm:
                encoder_ = makeItermEncoder(layout);
                break;
            case PictureKind::kitty:
                encoder_ = makeKittyEncoder(layout);
                break;
        }
    }
    const RowChanges& changes = sent_.take(picture, palette);
    if (!cleared_ && !anyChange(changes))
        return {};
    std::string out;
    if (synchronizedOutput_)
        out += "\x1b[?2026h";
    // Colours are reset first, as many terminals clear to the current background colour.
    if (cleared_)
        out += "\x1b[0m\x1b[2J";
    out += encoder_->paint({picture, &palette, &changes, cleared_});
    if (synchronizedOutput_)
        out += "\x1b[?2026l";
    // Only a painted picture ends the redraw asked for.
    cleared_ = false;
    return out;
}
