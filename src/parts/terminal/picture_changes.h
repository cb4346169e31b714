#pragma once

#include <array>

#include "devices/display.h"
#include "parts/picture/band_plan.h"
#include "parts/picture/screen_image.h"

// The changed pixels of each screen row, top to bottom.
using RowChanges = std::array<RowSpan, screenHeight>;

// The picture a terminal was last sent, kept to tell what differs in the next one: a line
// erased and drawn again between two pictures is no change. A comparison of the two costs
// a pass over 300 KB, far less than deriving a single picture's cells.
class SentPicture {
  public:
    // The pixels that differ from the last picture taken, which this one now is; every row
    // whole for the first picture, after forget() or when the palette changed.
    const RowChanges& take(const std::uint8_t* picture, const PaletteTable& palette);
    // The next picture is new in every pixel.
    void forget() { known_ = false; }

  private:
    AttributePicture pixels_{};
    PaletteTable palette_{};
    RowChanges changes_{};
    bool known_ = false;
};

// Whether any pixel changed.
bool anyChange(const RowChanges& rows);
