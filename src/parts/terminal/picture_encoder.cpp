#include "parts/terminal/picture_encoder.h"

void appendMoveTo(std::string& out, int row, int column) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

void appendImageAt(std::string& out, const PictureLayout& /*layout*/, int row, int column,
                   std::string_view image) {
    appendMoveTo(out, row, column);
    out += image;
}
