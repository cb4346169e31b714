#pragma once

#include <algorithm>

// An axis-aligned area of pixels: of the screen, a picture or a window.
struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rectangle&) const = default;
};

// The smallest rectangle holding both; either may be empty.
inline Rectangle unite(const Rectangle& a, const Rectangle& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}
