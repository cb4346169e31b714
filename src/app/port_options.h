#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parts/record/gif_recorder.h"

// The options of the port: the arguments that begin with "--", wherever they stand up to a
// lone "--". The others, in their order, and all after the "--" are the program's own
// command line. A screen saver's single-dash forms -root and -window-id are options too.
struct PortOptions {
    bool headless = false;
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    bool mute = false;
    std::optional<std::uint32_t> seed;
    std::optional<std::uint64_t> frames;
    std::optional<std::string> snapshot;
    std::optional<std::string> record;
    int recordFramesPerSecond = defaultRecordingFramesPerSecond;
    std::optional<double> speed;  // 0: as fast as the machine draws
    std::optional<int> scale;
    bool root = false;  // a screen saver's window, or the root window
    std::optional<std::uint32_t> windowId;
    std::optional<int> cycle;  // seconds; 0 is off
    std::vector<std::string> programArguments;
};

// Fills options from the arguments after the program's name; on a bad option returns
// one line naming it and what it expects.
std::optional<std::string> parsePortOptions(const std::vector<std::string>& arguments,
                                            PortOptions& options);

std::string portUsage();
