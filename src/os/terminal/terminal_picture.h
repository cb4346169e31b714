#pragma once

#include <memory>
#include <string>

#include "parts/terminal/cell_layout.h"
#include "parts/terminal/picture_changes.h"
#include "parts/terminal/picture_encoder.h"

// The graphics screen drawn in a terminal, centred at its 4:3 shape, in symbols or in the
// terminal's own images; each picture sends what changed since the last.
class TerminalPicture {
  public:
    // With synchronized output the terminal shows each picture once it is whole.
    TerminalPicture(PictureKind kind, CellColors colors, bool synchronizedOutput = false);

    // A new size (or the first): the next picture is drawn whole, on a cleared screen.
    void resize(const TerminalGeometry& geometry);
    // The next picture is drawn whole.
    void redraw();
    // In a tmux pane that passes images on to the terminal outside: there, at the pane's
    // offset. A new offset draws the next picture whole.
    void placeInPane(PaneOffset offset);

    // The bytes that bring the terminal to this picture of the screen; empty when it
    // already shows it.
    std::string update(const std::uint8_t* picture, const PaletteTable& palette);
    // The bytes that take the picture's images off the terminal before it is cleared or
    // left, where clearing does not (kitty's).
    std::string erase() const { return encoder_ ? encoder_->erase() : std::string{}; }

  private:
    PictureKind kind_;
    CellColors colors_;
    bool synchronizedOutput_;
    TerminalGeometry geometry_;
    std::optional<PaneOffset> pane_;
    std::unique_ptr<PictureEncoder> encoder_;
    SentPicture sent_;
    bool cleared_ = true;
};
