#pragma once

#include <string>
#include <vector>

#include "devices/rectangle.h"
#include "parts/picture/screen_image.h"
#include "parts/terminal/picture_encoder.h"

// What a terminal's images leave on screen, for the encoders' tests: the picture's pixels
// as attributes, -1 where no image has drawn.
struct TerminalCanvas {
    explicit TerminalCanvas(const PictureLayout& layout);

    // An image's pixels, -1 where it leaves the screen as it was, put with its top left at
    // this terminal cell; every pixel must fall in the picture. The pixels it drew are
    // counted in `drawn`, by the cells they fall in.
    void put(int row, int column, int width, int height, const std::vector<int>& pixels);

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

    PictureLayout layout;
    int width;
    int height;
    std::vector<int> pixels;
    std::vector<Rectangle> drawn;  // each image's cells, from the picture's top left
};

// The picture's attribute that the image pixel at x, y of this layout shows: the nearest.
int scaledAttribute(const AttributePicture& picture, const PictureLayout& layout, int x, int y);

// Whether the canvas shows the whole picture, each pixel its nearest; with the first
// pixel that differs in `why`.
bool showsPicture(const TerminalCanvas& canvas, const AttributePicture& picture, std::string& why);

// A picture of lines in a few colours, different for each step.
AttributePicture linesPicture(int step);

// The terminal cell an image is put at by the bytes from `at` (ESC [ row ; column H, from
// 1), which it skips; false when they are not that.
bool readMoveTo(const std::string& bytes, std::size_t& at, int& row, int& column);
