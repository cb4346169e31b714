#include "app/port_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "parts/text/printable.h"
#include "parts/text/window_id.h"

namespace {

constexpr std::uint64_t maxCycleSeconds = 86400;

// A whole number of digits only, at most max.
std::optional<std::uint64_t> wholeNumber(std::string_view text, std::uint64_t max) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// "max" (0), or a plain decimal number from 0.01 to 100.
std::optional<double> speedValue(std::string_view text) {
    if (text == "max")
        return 0.0;
    // Digits with at most one point: no sign, exponent or blank, which strtod would take.
    // The program never changes the C locale, so the point is '.'.
    const auto digits =
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    if (digits == 0 || points > 1 || digits + points != static_cast<std::ptrdiff_t>(text.size()))
        return std::nullopt;
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    if (!(value >= 0.01 && value <= 100))
        return std::nullopt;
    return value;
}

// The forms a screen saver's daemon passes on unchanged.
std::string longForm(const std::string& argument) {
    return argument == "-root" || argument == "-window-id" ? "-" + argument : argument;
}

std::optional<std::string> conflict(const PortOptions& options) {
    if (options.root && options.windowId)
        return "--root and --window-id name two windows; give one of them";
    if (options.headless && (options.root || options.windowId)) {
        return std::string(options.root ? "--root" : "--window-id") +
               " draws into a window and does not go with --headless";
    }
    if (options.record && (options.root || options.windowId)) {
        return std::string(options.root ? "--root" : "--window-id") +
               " is a screen saver's run, which is not recorded; record a window or headless "
               "run with --record";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> parsePortOptions(const std::vector<std::string>& arguments,
                                            PortOptions& options) {
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string argument = longForm(arguments[i]);
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument.rfind("--", 0) != 0) {
            options.programArguments.push_back(argument);
            continue;
        }

        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos)
            inlineValue = argument.substr(equals + 1);

        bool* flag = name == "--headless"     ? &options.headless
                     : name == "--fullscreen" ? &options.fullscreen
                     : name == "--help"       ? &options.help
                     : name == "--version"    ? &options.version
                     : name == "--mute"       ? &options.mute
                     : name == "--root"       ? &options.root
                                              : nullptr;
        if (flag != nullptr) {
            if (inlineValue)
                return name + " takes no value";
            *flag = true;
            continue;
        }

        const bool takesValue = name == "--seed" || name == "--frames" || name == "--snapshot" ||
                                name == "--speed" || name == "--scale" || name == "--record" ||
                                name == "--record-fps" || name == "--window-id" ||
                                name == "--cycle";
        if (!takesValue)
            return "unknown option " + printable(name) + " (quelix --help lists the options)";
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }

        if (name == "--seed") {
            const auto seed = wholeNumber(value, UINT32_MAX);
            if (!seed)
                return "--seed expects a whole number from 0 to 4294967295";
            options.seed = static_cast<std::uint32_t>(*seed);
        } else if (name == "--frames") {
            const auto frames = wholeNumber(value, UINT64_MAX);
            if (!frames)
                return "--frames expects a whole number of frames, 0 or more";
            options.frames = *frames;
        } else if (name == "--speed") {
            options.speed = speedValue(value);
            if (!options.speed)
                return "--speed expects a number from 0.01 to 100, or max";
        } else if (name == "--scale") {
            const auto scale = wholeNumber(value, 16);
            if (!scale || *scale == 0)
                return "--scale expects a whole number from 1 to 16";
            options.scale = static_cast<int>(*scale);
        } else if (name == "--record-fps") {
            const auto fps = wholeNumber(value, 50);
            if (!fps || *fps == 0)
                return "--record-fps expects a whole number of pictures a second from 1 to 50";
            options.recordFramesPerSecond = static_cast<int>(*fps);
        } else if (name == "--record") {
            if (value.empty())
                return "--record expects the path of a GIF file to write";
            options.record = value;
        } else if (name == "--window-id") {
            options.windowId = windowIdValue(value);
            if (!options.windowId)
                return "--window-id expects the id of an X window, in decimal or 0x hexadecimal";
        } else if (name == "--cycle") {
            const auto cycle = wholeNumber(value, maxCycleSeconds);
            if (!cycle)
                return "--cycle expects a whole number of seconds from 0 (off) to 86400";
            options.cycle = static_cast<int>(*cycle);
        } else {
            if (value.empty())
                return "--snapshot expects the path of a PNG file to write";
            options.snapshot = value;
        }
    }
    options.programArguments.insert(options.programArguments.end(),
                                    arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                    arguments.end());
    return conflict(options);
}

std::string portUsage() {
    return "Usage: quelix [OPTIONS] [--] [SWITCHES]\n"
           "\n"
           "Draws drifting line patterns. SWITCHES are the program's own (for example\n"
           "/L5 /M /V); run \"quelix '/?'\" to see them on its information screen.\n"
           "Options may stand anywhere before a lone --; what follows it is all switches.\n"
           "\n"
           "Display:\n"
           "  --fullscreen      fill the desktop; Alt+Enter switches back and forth\n"
           "  --scale N         draw each pixel N x N (1 to 16); the default fits the desktop\n"
           "  --headless        run without a window; the text goes to the console\n"
           "  --mute            no sound; the tones keep their time\n"
           "\n"
           "Screen saver:\n"
           "  --root            draw into the screen saver's window (XSCREENSAVER_WINDOW),\n"
           "                    else into the root window; also -root\n"
           "  --window-id ID    draw into the X window ID (decimal or 0x hex); also\n"
           "                    -window-id ID\n"
           "  --cycle SECONDS   start a new figure every SECONDS (0: never); 60 with\n"
           "                    --root or --window-id, else never\n"
           "\n"
           "Run:\n"
           "  --speed X         pace the run at X times the speed of the PC it was made for\n"
           "                    (0.01 to 100), or max for no pacing; 1 in a window, else max\n"
           "  --seed N          start the random sequence from N (0 to 4294967295),\n"
           "                    so a run can be made again exactly\n"
           "  --frames N        end the animation after N frames, as a key would\n"
           "\n"
           "Output:\n"
           "  --snapshot FILE   write the graphics screen to FILE as a PNG when it is left\n"
           "  --record FILE     record the graphics screen to FILE as an animated GIF that\n"
           "                    plays at the pace of the PC it was made for, at any --speed\n"
           "  --record-fps N    pictures a second in the recording (1 to 50, default 50)\n"
           "\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and the build's features, and exit\n"
           "\n"
           "Keys: space freezes the figure and the next key goes on; any other key ends the\n"
           "animation and shows the information screen, where a key ends the program.\n"
           "Closing the window ends it at once. See also: man quelix.\n";
}
