#pragma once

#include <cstdint>
#include <string>

#include "hosts/screen_changes.h"
#include "platform/display.h"

// What goes before a picture's pixels: where it lies, its colours and how long it shows.
struct GifPictureHeader {
    Rectangle area;
    const PaletteTable* localColors = nullptr;  // none: the global colour table
    int transparentIndex = -1;                  // -1: every pixel is drawn
    int delayCentiseconds = 0;                  // 0 to 65535
};

class OutputFile;

// An animated GIF of 16-colour pictures streamed into a file through giflib. Every call
// returns an empty string or what went wrong; after an error nothing more is written.
// Each picture is left in place for the next one to draw over.
class GifStream {
  public:
    explicit GifStream(OutputFile& file);
    ~GifStream();
    GifStream(const GifStream&) = delete;
    GifStream& operator=(const GifStream&) = delete;

    // The header, the global colour table and the extension that loops forever.
    std::string open(const PaletteTable& globalColors);
    // A picture's header, then one call to putRow for each of its rows, left to right.
    std::string beginPicture(const GifPictureHeader& header);
    std::string putRow(const std::uint8_t* indices);
    std::string putComment(const std::string& text);
    // The trailer; the file stays open, for its owner to commit.
    std::string close();

  private:
    static int write(struct GifFileType* gif, const unsigned char* bytes, int length);
    std::string failed(int giflibError);

    OutputFile& file_;
    struct GifFileType* gif_ = nullptr;
    int rowWidth_ = 0;
    bool discard_ = false;
    std::string error_;
};
