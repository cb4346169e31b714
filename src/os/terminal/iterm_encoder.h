#pragma once

#include <memory>

#include "parts/terminal/picture_encoder.h"

// The picture as iTerm2's inline images (OSC 1337 File), each a PNG of 16 colours: of each
// picture only the tiles of cells that changed, each an image at its first cell, stretched
// over its cells.
std::unique_ptr<PictureEncoder> makeItermEncoder(const PictureLayout& layout);
