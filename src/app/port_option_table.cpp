/*
 * Turns the text of options into PortOptions fields or into the program's own switches, and lists
 * the options in one table. A row pairs a name with a read function, which gets the value's text
 * and returns false to refuse it; the parser then builds its message from the row's expects text.
 * The templates take the field, letter and limits as arguments, so most rows need no function of
 * their own. The help is printed from the same rows in table order, so the rows of a group must
 * stay together, or its heading would appear twice.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "app/port_options.h"
#include "parts/text/window_id.h"

namespace {

// A whole number of digits only, at most max.
std::optional<std::uint64_t> wholeNumber(std::string_view text, std::uint64_t max) {
    // Without this test an empty text would pass as 0, and the parser hands over an empty text
    // when a value is missing.
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checked before multiplying, so value can neither pass max nor overflow, even with max at
        // UINT64_MAX. With max 16 and value 1, a 6 is taken, as (16 - 6) / 10 is 1, and a 7 is
        // refused, as (16 - 7) / 10 is 0. The subtraction is unsigned, so max must be at least 9;
        // the smallest in the table is 15.
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The field is a template argument, so each use is a plain function that a table row can point to.
// The text is ignored, because the parser gives an empty one to options without a value.
template <auto field>
bool setFlag(std::string_view /*value*/, PortOptions& options) {
    options.*field = true;
    return true;
}

// A whole number from low to high, into an optional field.
template <auto field, std::uint64_t low, std::uint64_t high>
bool readWhole(std::string_view text, PortOptions& options) {
    // The upper limit is kept by wholeNumber and the lower one here. Leading zeros are taken: 007
    // is 7.
    const auto value = wholeNumber(text, high);
    if (!value || *value < low)
        return false;
    using Field = std::remove_reference_t<decltype(options.*field)>;
    // The field is an optional, and the number is cast to the type it holds, so high must fit that
    // type. A refused value leaves the field as it was.
    options.*field = static_cast<typename Field::value_type>(*value);
    return true;
}

// The path is only stored, and no file is opened here. An empty one is refused, which also catches
// an option given last on the line without its path.
template <auto field>
bool readPath(std::string_view text, PortOptions& options) {
    if (text.empty())
        return false;
    options.*field = std::string(text);
    return true;
}

// "max" (0), or a plain decimal number from 0.01 to 100.
bool readSpeed(std::string_view text, PortOptions& options) {
    if (text == "max") {
        // No number can give 0, since the range starts at 0.01, so 0 stands for max alone.
        options.speed = 0.0;
        return true;
    }
    // Digits with at most one point: no sign, exponent or blank, which strtod would take.
    // The program never changes the C locale, so the point is '.'.
    const auto digits =
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    // Digits and points must add up to the whole length, which refuses any other character. So .5
    // and 5. pass, while 1e2, -1, 1.2.3 and a lone point do not.
    if (digits == 0 || points > 1 || digits + points != static_cast<std::ptrdiff_t>(text.size()))
        return false;
    // Copied into a string first, because strtod needs a terminating null and a string_view
    // promises none.
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    // A row of digits too large for a double comes back as infinity and fails here as well.
    if (!(value >= 0.01 && value <= 100))
        return false;
    options.speed = value;
    return true;
}

// A switch of the program's own, added to its command line as it would have been written.
template <char code>
bool addSwitch(std::string_view /*value*/, PortOptions& options) {
    // Appended to the same list as the switches written out on the line, so both kinds keep the
    // order in which they were given.
    options.programArguments.push_back(std::string{'/', code});
    return true;
}

template <char code, std::uint64_t low, std::uint64_t high>
bool addSwitchValue(std::string_view text, PortOptions& options) {
    const auto value = wholeNumber(text, high);
    if (!value || *value < low)
        return false;
    options.programArguments.push_back(std::string{'/', code} + std::to_string(*value));
    return true;
}

// /N alone sounds each bounce at a pitch of chance.
bool addNoise(std::string_view text, PortOptions& options) {
    // The parser passes an empty text for a bare --noise and refuses --noise= itself, so empty
    // means only that no pitch was given. --noise=440 becomes /N440.
    return text.empty() ? addSwitch<'N'>(text, options)
                        : addSwitchValue<'N', 75, 7000>(text, options);
}

// Taken for a screen saver's sake, without effect here.
bool accept(std::string_view /*value*/, PortOptions& /*options*/) {
    // Returning true lets the parser go on to the next word; nothing is stored.
    return true;
}
// The name is not kept, but having a value makes the parser consume the word after the option,
// which would otherwise be taken for a switch of the program. A missing name is refused.
bool acceptName(std::string_view text, PortOptions& /*options*/) {
    return !text.empty();
}

// The field is assigned before the result is known, so a text that is not an id clears an id given
// earlier, and the parser then stops with an error.
bool readWindowId(std::string_view text, PortOptions& options) {
    options.windowId = windowIdValue(text);
    return options.windowId.has_value();
}

// One day: 24 x 60 x 60.
constexpr std::uint64_t maxCycleSeconds = 86400;

// A bare --terminal arrives as an empty text and is stored too, so that the optional field holds a
// value and the option counts as given. Kinds must match exactly, in lower case.
bool readTerminal(std::string_view text, PortOptions& options) {
    if (text != "" && text != "symbols" && text != "sixel" && text != "kitty" && text != "iterm")
        return false;
    options.terminal = std::string(text);
    return true;
}

// In the order and groups of --help. Adding an option: a field in PortOptions and a row.
const PortOption table[] = {
    {.group = "Display",
     .name = "--fullscreen",
     .read = setFlag<&PortOptions::fullscreen>,
     .help = "fill the desktop; Alt+Enter switches back and forth"},
    {.group = "Display",
     .name = "--scale",
     .valueName = "N",
     .read = readWhole<&PortOptions::scale, 1, 16>,
     .expects = "expects a whole number from 1 to 16",
     .help = "draw each pixel N x N (1 to 16); the default fits the desktop"},
    {.group = "Display",
     .name = "--headless",
     .read = setFlag<&PortOptions::headless>,
     .help = "run without a window; the text goes to the console"},
    {.group = "Display",
     .name = "--terminal",
     .valueName = "KIND",
     .valueOptional = true,
     .read = readTerminal,
     .expects = "takes no value, or one of =symbols, =sixel, =kitty and =iterm",
     .help = "draw in this terminal, as KIND (symbols, sixel, kitty or iterm)\n"
             "or as it answers it can; the default without a display"},
    {.group = "Display",
     .name = "--terminal-rate",
     .valueName = "KB",
     .read = readWhole<&PortOptions::terminalKilobytes, 1, 1000000>,
     .expects = "expects a whole number of kilobytes a second, 1 or more",
     .help = "send the terminal at most KB kilobytes a second (default 64)"},
    {.group = "Display",
     .name = "--lock",
     .read = setFlag<&PortOptions::lock>,
     .help = "a terminal saver: the figure in the terminal until the first key,\n"
             "which ends the run at once, the screen as it was (tmux's lock-command)"},
    {.group = "Display",
     .name = "--mute",
     .read = setFlag<&PortOptions::mute>,
     .help = "no sound; the tones keep their time"},

    {.group = "Screen saver",
     .name = "--root",
     .saverForms = {"-root"},
     .read = setFlag<&PortOptions::root>,
     .help = "draw into the screen saver's window (XSCREENSAVER_WINDOW),\n"
             "else into the root window; also -root"},
    {.group = "Screen saver",
     .name = "--window-id",
     .saverForms = {"-window-id"},
     .valueName = "ID",
     .read = readWindowId,
     .expects = "expects the id of an X window, in decimal or 0x hexadecimal",
     .help = "draw into the X window ID (decimal or 0x hex), even with\n"
             "--root; also -window-id ID"},
    {.group = "Screen saver",
     .name = "--cycle",
     .valueName = "SECONDS",
     .read = readWhole<&PortOptions::cycle, 0, maxCycleSeconds>,
     .expects = "expects a whole number of seconds from 0 (off) to 86400",
     .help = "start a new figure every SECONDS (0: never); 60 with\n"
             "--root or --window-id, else never"},
    {.group = "Screen saver",
     .name = "--fps",
     .saverForms = {"-fps"},
     .read = setFlag<&PortOptions::framesPerSecond>,
     .help = "show the frames a second in a corner, as hacks do; also -fps"},
    {.group = "Screen saver",
     .name = "--install",
     .saverForms = {"-install"},
     .read = accept,
     .help = "taken as a daemon may give it: true colour needs no colour\n"
             "map of its own; also -install"},
    {.group = "Screen saver",
     .name = "--visual",
     .saverForms = {"-visual"},
     .valueName = "NAME",
     .read = acceptName,
     .expects = "expects the name or id of a visual",
     .help = "taken as a daemon may give it: the window's own visual is\n"
             "drawn on; also -visual NAME"},

    {.group = "Switches as options",
     .name = "--lines",
     .saverForms = {"-lines"},
     .valueName = "N",
     .read = addSwitchValue<'L', 3, 32>,
     .expects = "expects a whole number of lines from 3 to 32",
     .help = "N lines (3 to 32), as /LN; also -lines N"},
    {.group = "Switches as options",
     .name = "--colour",
     .saverForms = {"-colour"},
     .valueName = "N",
     .read = addSwitchValue<'C', 1, 15>,
     .expects = "expects a whole number of a colour from 1 to 15",
     .help = "the lines in colour N (1 to 15), as /CN; also -colour N"},
    {.group = "Switches as options",
     .name = "--multicolour",
     .saverForms = {"-multicolour"},
     .read = addSwitch<'M'>,
     .help = "each line a colour of its own, as /M; also -multicolour"},
    {.group = "Switches as options",
     .name = "--vary",
     .saverForms = {"-vary"},
     .read = addSwitch<'V'>,
     .help = "shifting colours, as /V; also -vary"},
    {.group = "Switches as options",
     .name = "--noise",
     .saverForms = {"-noise"},
     .valueName = "N",
     .valueOptional = true,
     .read = addNoise,
     .expects = "takes no value, or =N, a pitch in hertz from 75 to 7000",
     .help = "a tone at each bounce, as /N, at N hertz (75 to 7000) as\n"
             "/NN; also -noise"},
    {.group = "Switches as options",
     .name = "--delay",
     .valueName = "N",
     .read = addSwitchValue<'D', 0, 9999999>,
     .expects = "expects a whole number of delay passes from 0 to 9999999",
     .help = "N delay passes a frame (0 to 9999999), as /DN; not -delay,\n"
             "which hacks take in microseconds"},

    {.group = "Run",
     .name = "--speed",
     .valueName = "X",
     .read = readSpeed,
     .expects = "expects a number from 0.01 to 100, or max",
     .help = "pace the run at X times the speed of the PC it was made for\n"
             "(0.01 to 100), or max for no pacing; 1 in a window, else max"},
    {.group = "Run",
     .name = "--seed",
     .valueName = "N",
     .read = readWhole<&PortOptions::seed, 0, UINT32_MAX>,
     .expects = "expects a whole number from 0 to 4294967295",
     .help = "start the random sequence from N (0 to 4294967295),\n"
             "so a run can be made again exactly"},
    {.group = "Run",
     .name = "--frames",
     .valueName = "N",
     .read = readWhole<&PortOptions::frames, 0, UINT64_MAX>,
     .expects = "expects a whole number of frames, 0 or more",
     .help = "end the animation after N frames, as a key would"},

    {.group = "Output",
     .name = "--snapshot",
     .valueName = "FILE",
     .read = readPath<&PortOptions::snapshot>,
     .expects = "expects the path of a PNG file to write",
     .help = "write the graphics screen to FILE as a PNG when it is left"},
    {.group = "Output",
     .name = "--record",
     .valueName = "FILE",
     .read = readPath<&PortOptions::record>,
     .expects = "expects the path of a GIF file to write",
     .help = "record the graphics screen to FILE as an animated GIF that\n"
             "plays at the pace of the PC it was made for, at any --speed"},
    {.group = "Output",
     .name = "--record-fps",
     .valueName = "N",
     .read = readWhole<&PortOptions::recordFramesPerSecond, 1, 50>,
     .expects = "expects a whole number of pictures a second from 1 to 50",
     .help = "pictures a second in the recording (1 to 50, default 50)"},

    {.name = "--help",
     .saverForms = {"-h", "-help"},
     .read = setFlag<&PortOptions::help>,
     .help = "show this help and exit; also -h and -help"},
    {.name = "--version",
     .read = setFlag<&PortOptions::version>,
     .help = "show the version and the build's features, and exit"},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed, and it stays
// valid for the whole run because the array is static.
std::span<const PortOption> portOptionTable() {
    return table;
}
