#pragma once

#include <optional>

// The mouse's part in ending a screen saver (any key or click ends it at once): a move ends
// it once the mouse is more than mouseSlack pixels, across or down, from where it was first
// seen, so that a shaken desk does not.
class SaverInput {
  public:
    static constexpr int mouseSlack = 4;

    // Where the mouse was as the saver started; without it, the first move seen is.
    void mouseStartsAt(int x, int y);
    // The mouse seen at x, y: true when the move ends the saver.
    bool mouseEnds(int x, int y);

  private:
    struct Point {
        int x;
        int y;
    };
    std::optional<Point> first_;
};
