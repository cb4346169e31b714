#pragma once

#include <memory>

#include "parts/terminal/picture_encoder.h"

// Pictures as block symbols in the terminal's colours: only the cells that the changed
// pixels touch are matched again, and only those that look different from what the
// terminal shows are sent.
std::unique_ptr<PictureEncoder> makeSymbolEncoder(CellColors colors, const PictureLayout& layout);
