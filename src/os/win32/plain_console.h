#pragma once

#include <cstdio>
#include <string>

#include "devices/host.h"

// The text screen on standard output as plain UTF-8 lines, each holding exactly what was
// written to its row: how Windows shows it before a window opens and when headless, where
// standard output is a console, a pipe or a file alike.
class PlainConsole {
  public:
    explicit PlainConsole(std::FILE* out) : out_(out) {}

    void show(const TextChange& change);
    // Ends the line being written. A program started without a console has nowhere to
    // write, and is not stopped by it.
    void finish();
    // Whether anything was written: a run without a console shows it some other way.
    const std::string& written() const { return written_; }

  private:
    void flushLine();

    std::FILE* out_;
    std::string line_;
    int lineColumns_ = 0;
    std::string written_;
};
