#pragma once

#include <memory>
#include <vector>

#include "parts/terminal/picture_encoder.h"

// The picture drawn through libchafa: symbols, of which only the cells that look different
// from the last picture are sent, or an image sent whole.
std::unique_ptr<PictureEncoder> makeChafaEncoder(PictureKind kind, CellColors colors,
                                                 const PictureLayout& layout);
