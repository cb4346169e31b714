#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/display.h"
#include "devices/rectangle.h"
#include "parts/record/screen_changes.h"

// How the recorder stores one picture: the pixels of its area surveyed as pairs of the
// attribute shown and the attribute pending, the colour table's indices planned for them,
// and its rows encoded with those indices.

// Which attributes appear, one bit each.
using AttributeSet = std::uint32_t;

inline constexpr auto pairCount = std::size_t{attributeCount} * attributeCount;

// A picture's area looked at pixel by pixel, each as the pair of its attribute shown and
// its attribute pending (ColorDifference::pairOf). With one palette, equal attributes are
// unchanged and are skipped a machine word at a time.
class PixelPairs {
  public:
    PixelPairs(const ScreenPicture& shown, const ScreenPicture& pending, const Rectangle& area,
               bool anythingShown)
        : shown_(shown),
          pending_(pending),
          area_(area),
          width_(static_cast<std::size_t>(area.width)),
          anythingShown_(anythingShown),
          samePalette_(anythingShown && shown.palette == pending.palette),
          difference_(shown.palette, pending.palette) {}

    const Rectangle& area() const { return area_; }
    std::size_t width() const { return width_; }
    bool samePalette() const { return samePalette_; }
    // Whether the pair shows another colour, as every pair does before anything is shown.
    bool changed(std::size_t pair) const { return !anythingShown_ || difference_.differsAt(pair); }
    const std::uint8_t* pendingRow(int y) const { return rowOf(pending_, y); }

    // The row's pixels that are to be looked at: the unequal ones or, across palettes, all.
    template <typename Visit>
    void forEachLooked(int y, const Visit& visit) const {
        const std::uint8_t* was = rowOf(shown_, y);
        const std::uint8_t* now = rowOf(pending_, y);
        if (samePalette_) {
            for (std::size_t x = firstDifference(was, now, 0, width_); x < width_;
                 x = firstDifference(was, now, x + 1, width_)) {
                visit(x, ColorDifference::pairOf(was[x], now[x]));
            }
        } else {
            for (std::size_t x = 0; x < width_; ++x)
                visit(x, ColorDifference::pairOf(was[x], now[x]));
        }
    }

  private:
    const std::uint8_t* rowOf(const ScreenPicture& picture, int y) const {
        return &picture.pixels[static_cast<std::size_t>(y) * screenWidth +
                               static_cast<std::size_t>(area_.x)];
    }

    const ScreenPicture& shown_;
    const ScreenPicture& pending_;
    Rectangle area_;
    std::size_t width_;
    bool anythingShown_;
    bool samePalette_;
    ColorDifference difference_;
};

// What the area holds: the attributes whose colour changes, and whether any pixel stays as
// it was.
struct PairSurvey {
    AttributeSet changedAttributes = 0;
    bool anyUnchanged = false;
};

PairSurvey surveyPairs(const PixelPairs& pairs);

// How a picture's attributes become indices of the colour table it is stored with: the
// global one (localColors null) or its own.
struct IndexPlan {
    const PaletteTable* localColors = nullptr;
    std::uint8_t index[attributeCount] = {};
    AttributeSet indicesUsed = 0;
};

// How a picture is stored: its indices, the transparent index (or -1) and the index
// stored for each pair.
struct PicturePlan {
    IndexPlan indices;
    int transparent = -1;
    std::array<std::uint8_t, pairCount> stored{};
};

// The plan for the pairs surveyed, in the recording's global table or the pending palette
// (colors) as its own.
PicturePlan planPicture(const PixelPairs& pairs, const PairSurvey& survey,
                        const PaletteTable& global, const PaletteTable& colors);

// The indices of the area's row y, as the plan stores them, into row.
void encodeRow(const PixelPairs& pairs, const PicturePlan& plan, int y, std::uint8_t* row);
