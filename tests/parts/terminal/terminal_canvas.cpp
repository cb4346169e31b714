/*
 * Models the picture area of a terminal as a grid of attributes and supplies what is needed to
 * test image encoders against it. A test can read an image's position with readMoveTo(), draw its
 * pixels with put(), and compare the grid with the source picture through showsPicture(), which
 * samples by scaledAttribute(). linesPicture() makes changing input for this.
 */
#include "parts/terminal/terminal_canvas.h"

#include <gtest/gtest.h>

#include <cstdio>

TerminalCanvas::TerminalCanvas(const PictureLayout& l)
    : layout(l),
      width(l.cells.width * l.cell.width),
      height(l.cells.height * l.cell.height),
      pixels(static_cast<std::size_t>(width * height), -1) {}

void TerminalCanvas::put(int row, int column, int imageWidth, int imageHeight,
                         const std::vector<int>& image) {
    const int left = (column - layout.cells.x) * layout.cell.width;
    const int top = (row - layout.cells.y) * layout.cell.height;
    Rectangle cells;
    for (int y = 0; y < imageHeight; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            const int a = image[static_cast<std::size_t>(y * imageWidth + x)];
            if (a < 0)
                continue;
            // A failure returns at once, leaving the pixels already drawn but adding nothing to
            // `drawn`.
            ASSERT_TRUE(left + x >= 0 && left + x < width && top + y >= 0 && top + y < height)
                << "an image pixel outside the picture at " << left + x << ", " << top + y;
            pixels[static_cast<std::size_t>((top + y) * width + left + x)] = a;
            // Grows the bounds by the pixel's one cell: with cells 8 wide, pixel 17 falls in
            // column 2.
            cells = unite(cells,
                          {(left + x) / layout.cell.width, (top + y) / layout.cell.height, 1, 1});
        }
    }
    drawn.push_back(cells);
}

int scaledAttribute(const AttributePicture& picture, const PictureLayout& layout, int x, int y) {
    const int width = layout.cells.width * layout.cell.width;
    const int height = layout.cells.height * layout.cell.height;
    // Samples at the pixel's centre, doubled to stay in whole numbers. At 1280 across for a source
    // of 640, x = 1 gives 3 * 640 / 2560 = 0 and x = 2 gives 1.
    const int sx = (2 * x + 1) * screenWidth / (2 * width);
    const int sy = (2 * y + 1) * screenHeight / (2 * height);
    return picture[static_cast<std::size_t>(sy * screenWidth + sx)];
}

bool showsPicture(const TerminalCanvas& canvas, const AttributePicture& picture, std::string& why) {
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const int expected = scaledAttribute(picture, canvas.layout, x, y);
            if (canvas.at(x, y) != expected) {
                why = "pixel " + std::to_string(x) + ", " + std::to_string(y) + " is " +
                      std::to_string(canvas.at(x, y)) + ", not " + std::to_string(expected);
                return false;
            }
        }
    }
    return true;
}

AttributePicture linesPicture(int step) {
    AttributePicture picture{};
    const auto plot = [&picture](int x, int y, int a) {
        // The moving row shifts 3 pixels a step and eventually runs off the picture; those points
        // are dropped.
        if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight)
            picture[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(a);
    };
    for (int i = 0; i < 400; ++i) {
        plot(20 + i, 30 + i, 14);                  // a diagonal
        plot(i + step * 3, 200 + step, 9);         // a moving row
        plot(600 - i / 2, 470 - i, 2 + step % 5);  // a steep line changing colour
    }
    for (int y = 100; y < 140; ++y) {
        for (int x = 500; x < 520; ++x)
            plot(x, y, 15);
    }
    return picture;
}

bool readMoveTo(const std::string& bytes, std::size_t& at, int& row, int& column) {
    int length = 0;
    // sscanf returns 2 even when the H is missing, but %n is then not reached and length stays 0.
    // On failure `at` is unmoved, though row and column may have been overwritten.
    if (std::sscanf(bytes.c_str() + at, "\x1b[%d;%dH%n", &row, &column, &length) != 2 ||
        length == 0)
        return false;
    at += static_cast<std::size_t>(length);
    --row;
    --column;
    return true;
}
