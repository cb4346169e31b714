#pragma once

#include <cstdint>
#include <string>

#include "devices/display.h"
#include "devices/rectangle.h"

// What goes before a picture's pixels: where it lies, its colours and how long it shows.
struct GifPictureHeader {
    Rectangle area;
    const PaletteTable* localColors = nullptr;  // none: the global colour table
    int transparentIndex = -1;                  // -1: every pixel is drawn
    int delayCentiseconds = 0;                  // 0 to 65535
};

// An animated GIF of 16-colour pictures as the recorder hands it over, to be encoded
// elsewhere. Every call returns an empty string or what went wrong; after an error nothing
// more is written. Each picture is left in place for the next one to draw over.
class GifStream {
  public:
    virtual ~GifStream() = default;
    // The header, the global colour table and the extension that loops forever.
    virtual std::string open(const PaletteTable& globalColors) = 0;
    // A picture's header, then one call to putRow for each of its rows, left to right.
    virtual std::string beginPicture(const GifPictureHeader& header) = 0;
    virtual std::string putRow(const std::uint8_t* indices) = 0;
    virtual std::string putComment(const std::string& text) = 0;
    // The trailer; the file stays open, for its owner to commit.
    virtual std::string close() = 0;
};
