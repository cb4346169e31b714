#pragma once

#include <memory>

#include "parts/terminal/picture_encoder.h"

// The picture as one image of kitty's graphics protocol, 640 x 480, placed over the
// picture's cells for the terminal to scale; each later picture edits only the changed
// bands of that image in place.
std::unique_ptr<PictureEncoder> makeKittyEncoder(const PictureLayout& layout);
