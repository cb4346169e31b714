#pragma once

// An axis-aligned area of pixels: of the screen, a picture or a window.
struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rectangle&) const = default;
};
