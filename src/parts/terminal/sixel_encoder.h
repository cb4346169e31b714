#pragma once

#include <memory>

#include "parts/terminal/picture_encoder.h"

// The picture as sixel images at the pixel size of its cells: of each picture only the
// tiles of cells that changed, each an image at its first cell, the screen's 16 colours
// its colour registers.
std::unique_ptr<PictureEncoder> makeSixelEncoder(const PictureLayout& layout);
