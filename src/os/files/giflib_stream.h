#pragma once

#include <string>

#include "parts/record/gif_stream.h"

class OutputFile;

// The recorder's GIF encoded by giflib and streamed into a file.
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
    bool discard_ = false;
    std::string error_;
};
