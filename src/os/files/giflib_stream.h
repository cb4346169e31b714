#pragma once

#include <memory>
#include <string>

#include "parts/record/gif_lzw.h"
#include "parts/record/gif_stream.h"

class OutputFile;

// The recorder's GIF written by giflib and streamed into a file; the pictures' pixels are
// compressed here, as giflib would, and handed to it as compressed data.
class GiflibStream : public GifStream {
  public:
    explicit GiflibStream(OutputFile& file);
    ~GiflibStream() override;
    GiflibStream(const GiflibStream&) = delete;
    GiflibStream& operator=(const GiflibStream&) = delete;

    std::string open(const PaletteTable& globalColors) override;
    std::string beginPicture(const GifPictureHeader& header) override;
    std::string putRow(const std::uint8_t* indices) override;
    std::string putComment(const std::string& text) override;
    std::string close() override;

  private:
    static int write(struct GifFileType* gif, const unsigned char* bytes, int length);
    std::string failed(int giflibError);

    OutputFile& file_;
    struct GifFileType* gif_ = nullptr;
    int rowWidth_ = 0;
    int rowsLeft_ = 0;
    std::unique_ptr<GifLzw> lzw_ = std::make_unique<GifLzw>();  // large tables: not on the stack
    bool discard_ = false;
    std::string error_;
};
