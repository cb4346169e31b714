#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The options of the port: the arguments that begin with "--", wherever they stand up to a
// lone "--". The others, in their order, and all after the "--" are the program's own
// command line. A screen saver's single-dash forms, such as -root, are options too, and any
// other word of a dash and a letter is refused as an option unknown: hacks take such words.
// The options for the program's switches add their switch text to its command line.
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
    std::optional<int> recordFramesPerSecond;
    std::optional<double> speed;  // 0: as fast as the machine draws
    std::optional<int> scale;
    bool root = false;  // a screen saver's window, or the root window
    std::optional<std::uint32_t> windowId;
    std::optional<int> cycle;      // seconds; 0 is off
    bool framesPerSecond = false;  // drawn in a corner of a screen saver's window
    // The picture in the terminal: symbols, sixel, kitty, iterm, or "" to ask the terminal.
    std::optional<std::string> terminal;
    std::optional<int> terminalKilobytes;  // a second, at most
    bool lock = false;  // a terminal saver: the first key ends the run, the screen as it was
    std::vector<std::string> programArguments;
};

// One option of the port: a row of the table that parsing, --help and the tests holding the
// completion and the manual to it all read. Every row names its option, its reader and its help;
// the rest may be left out.
struct PortOption {
    std::string_view group = {};  // the heading --help lists it under; empty: none
    std::string_view name;        // "--seed"
    // The single-dash forms a screen saver or its settings may pass.
    std::array<std::string_view, 2> saverForms = {};
    std::string_view valueName = {};  // "N", "FILE"; empty for an option without a value
    bool valueOptional = false;       // the value only after '=', and it may be left out
    // Reads the value into options (an option without a value ignores it); false if bad.
    bool (*read)(std::string_view value, PortOptions& options);
    std::string_view expects = {};  // what a bad value is told, after the option's name
    std::string_view help;          // its lines in --help, '\n' between them
};

std::span<const PortOption> portOptionTable();

// Fills options from the arguments after the program's name; on a bad option returns
// one line naming it and what it expects.
std::optional<std::string> parsePortOptions(const std::vector<std::string>& arguments,
                                            PortOptions& options);

std::string portUsage();
