/*
 * Measures each move from one fixed origin, not the last position, so slow drift adds up too.
 */
#include "parts/saver/saver_input.h"

#include <cstdlib>

void SaverInput::mouseStartsAt(int x, int y) {
    first_ = Point{x, y};
}

bool SaverInput::mouseEnds(int x, int y) {
    if (!first_) {
        first_ = Point{x, y};
        return false;
    }
    return std::abs(x - first_->x) > mouseSlack || std::abs(y - first_->y) > mouseSlack;
}
