/*
 * Splits a command line into options, stored through the rows of portOptionTable, and switches,
 * collected in programArguments. parsePortOptions first learns whether a screen saver's
 * single-dash forms apply, then walks the words, and last looks for options that exclude each
 * other. An error comes back as text, and no text means success; fields set before an error keep
 * their values. portUsage prints the same table, so the names in the help are those the parser
 * knows.
 */
#include "app/port_options.h"

#include <algorithm>

#include "parts/text/printable.h"

namespace {

// The row an option's name or a screen saver's form names, or nullptr.
const PortOption* optionNamed(std::string_view name, bool saverForm) {
    for (const PortOption& option : portOptionTable()) {
        const bool named = saverForm ? std::find(option.saverForms.begin(), option.saverForms.end(),
                                                 name) != option.saverForms.end()
                                     : option.name == name;
        // An empty word names no option, even if a row holds an empty form.
        if (named && !name.empty())
            return &option;
    }
    return nullptr;
}

// A word as a screen saver's options are: a dash and a letter.
bool singleDashWord(std::string_view word) {
    // The length is tested before the second character is read. A lone dash, -5 and --root are not
    // such words.
    return word.size() >= 2 && word[0] == '-' &&
           ((word[1] >= 'a' && word[1] <= 'z') || (word[1] >= 'A' && word[1] <= 'Z'));
}

// A screen saver's run: the line, up to a lone --, names the saver's window in either form.
// Only there are a daemon's single-dash forms options; elsewhere such words are the tail's.
bool saverRun(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--")
            return false;
        // The rfind from position 0 is a test for a prefix. Only the two-dash form can carry its
        // value after an equals sign.
        if (argument == "--root" || argument == "-root" || argument == "--window-id" ||
            argument == "-window-id" || argument.rfind("--window-id=", 0) == 0)
            return true;
    }
    return false;
}

std::string unknownOption(const std::string& name) {
    return "unknown option " + printable(name) + " (quelix --help lists the options)";
}

// --window-id wins over --root, as a settings dialog's preview gives both.
std::optional<std::string> conflict(const PortOptions& options) {
    // Checked once the whole line is read, so the order of the options does not matter; the first
    // conflict found is the one reported.
    if (options.framesPerSecond && !options.root && !options.windowId)
        return "--fps is drawn in a screen saver's window; give it with --root or --window-id";
    if (options.headless && (options.root || options.windowId)) {
        return std::string(options.root ? "--root" : "--window-id") +
               " draws into a window and does not go with --headless";
    }
    if (options.lock && (options.headless || options.root || options.windowId)) {
        return std::string("--lock draws in the terminal and does not go with ") +
               (options.headless ? "--headless"
                : options.root   ? "--root"
                                 : "--window-id");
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
    // Needed before the walk, because -fps may stand ahead of the -root that makes it an option.
    const bool saverForms = saverRun(arguments);
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // Steps past the -- so that the tail added below starts with the word after it.
            ++i;
            break;
        }
        // A screen saver's daemon passes its forms exactly as they stand.
        const PortOption* option = saverForms ? optionNamed(argument, true) : nullptr;
        std::optional<std::string> inlineValue;
        if (option == nullptr) {
            if (saverForms && singleDashWord(argument))
                return unknownOption(argument);
            // Words such as /L5 go through in a screen saver's run too.
            if (argument.rfind("--", 0) != 0) {
                options.programArguments.push_back(argument);
                continue;
            }
            // Only the first equals sign splits, so a path may contain others. Without one, equals
            // is npos and substr gives the whole word.
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            option = optionNamed(name, false);
            if (option == nullptr)
                return unknownOption(name);
            if (equals != std::string::npos)
                inlineValue = argument.substr(equals + 1);
        }
        // Messages use the row's own name, so an error in -window-id speaks of --window-id.
        const std::string name(option->name);

        if (option->valueName.empty()) {
            // Refuses --mute= as well, since an empty inline value still counts as given.
            if (inlineValue)
                return name + " takes no value";
            // The result can be ignored: the readers of rows without a value return true in every
            // case.
            option->read("", options);
            continue;
        }
        // The next word is never taken as an optional value: in --terminal sixel, the second word
        // becomes a switch.
        if (option->valueOptional) {
            // Left out, the value is ""; written out after '=', it must be one.
            const bool read = inlineValue
                                  ? !inlineValue->empty() && option->read(*inlineValue, options)
                                  : option->read("", options);
            if (!read)
                return name + " " + std::string(option->expects);
            continue;
        }
        // Stays empty when the line ends here, which the readers of numbers and paths refuse.
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (!option->read(value, options))
            return name + " " + std::string(option->expects);
    }
    // Without a -- the walk ends at the last word, and this adds nothing.
    options.programArguments.insert(options.programArguments.end(),
                                    arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                    arguments.end());
    return conflict(options);
}

std::string portUsage() {
    std::string usage =
        "Usage: quelix [OPTIONS] [--] [SWITCHES]\n"
        "\n"
        "Draws drifting line patterns. SWITCHES are the program's own (for example\n"
        "/L5 /M /V); run \"quelix '/?'\" to see them on its information screen.\n"
        "Options may stand anywhere before a lone --; what follows it is all switches.\n";
    // Each group after a blank line under its heading; the help in a column of its own.
    constexpr std::size_t helpColumn = 20;
    const std::string indent(helpColumn, ' ');
    // Equal to no row's group, so the first row starts a group whatever its heading.
    std::string_view group = "no group yet";
    for (const PortOption& option : portOptionTable()) {
        if (option.group != group) {
            group = option.group;
            // Rows without a group are set apart by the blank line alone.
            usage.append("\n").append(group).append(group.empty() ? "" : ":\n");
        }
        std::string line("  ");
        line.append(option.name);
        if (option.valueOptional) {
            line.append("[=").append(option.valueName).append("]");
        } else if (!option.valueName.empty()) {
            line.append(" ").append(option.valueName);
        }
        // At least two blanks follow the name: --mute is padded to column 20, while
        // --terminal[=KIND] fills 19 with its indent and pushes its help to 21.
        line.resize(std::max(helpColumn, line.size() + 2), ' ');
        std::string_view help = option.help;
        // Prints the help up to each line break, the first part beside the name and later ones
        // under it; the last part is left for the append after the loop.
        for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;) {
            usage.append(line).append(help.substr(0, end)).append("\n");
            line = indent;
            help.remove_prefix(end + 1);
        }
        usage.append(line).append(help).append("\n");
    }
    return usage +
           "\n"
           "Keys: space freezes the figure and the next key goes on; any other key ends the\n"
           "animation and shows the information screen, where a key ends the program.\n"
           "Closing the window ends it at once. See also: man quelix.\n";
}
