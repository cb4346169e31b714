#include "parts/terminal/picture_encoder.h"

void appendMoveTo(std::string& out, int row, int column) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

void appendImageAt(std::string& out, const PictureLayout& layout, int row, int column,
                   std::string_view image) {
    appendMoveTo(out, row, column);
    if (!layout.pane) {
        out += image;
        return;
    }
    // tmux holds a passthrough whole before passing it on, up to a limit, so each sequence
    // of the image (a kitty chunk, a sixel image) passes on its own; after each, tmux puts
    // the outside terminal's cursor home, so each moves it to the image's place there (a
    // kitty image is placed where its last chunk finds the cursor).
    std::string place;
    appendMoveTo(place, layout.pane->rows + row, layout.pane->columns + column);
    constexpr std::string_view terminator = "\x1b\\";
    while (!image.empty()) {
        const std::size_t end = image.find(terminator);
        const std::size_t length =
            end == std::string_view::npos ? image.size() : end + terminator.size();
        appendTmuxPassthrough(out, place + std::string(image.substr(0, length)));
        image.remove_prefix(length);
    }
}

void appendTmuxPassthrough(std::string& out, std::string_view bytes) {
    out += "\x1bPtmux;";
    for (const char c : bytes) {
        if (c == '\x1b')
            out += c;
        out += c;
    }
    out += "\x1b\\";
}
