// Any arguments through parsePortOptions, checked against a plain model of the options:
// which arguments are options and which the program's, each value's range, and that a
// refusal is one printable line naming the option.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/port_options.h"
#include "fuzz/fuzz_machine.h"

namespace {

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A whole number no larger than max, both written in decimal.
bool wholeAtMost(const std::string& text, const std::string& max) {
    // Rules out empty text and signs too, so callers may pass an accepted value straight to
    // std::stoi or std::stoull when max fits the type.
    if (!allDigits(text))
        return false;
    // Leading zeros go first, so "007" is compared as "7"; for all zeros find_first_not_of gives
    // npos, which min turns into the size, leaving an empty string that counts as smallest.
    std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    // Comparing text cannot overflow, however long the input. Fewer digits mean a smaller number,
    // and at equal length the order of the strings is the order of the numbers: "9" passes against
    // "16" by length, "17" fails by comparison.
    return digits.size() < max.size() || (digits.size() == max.size() && digits <= max);
}

// A plain decimal number with no exponent: optional minus, digits with at most one point.
std::optional<double> plainDecimal(const std::string& text) {
    std::size_t start = text.rfind('-', 0) == 0 ? 1 : 0;
    const std::string body = text.substr(start);
    const std::size_t point = body.find('.');
    const std::string whole = body.substr(0, point);
    // Without the test for npos, point + 1 would wrap to 0 and the fraction would repeat the whole
    // number. A second point ends up in the fraction and fails the digit check below.
    const std::string fraction = point == std::string::npos ? "" : body.substr(point + 1);
    // One side of the point may be empty: "5." and "-.5" pass, while ".", "-" and empty text do
    // not.
    if ((whole.empty() && fraction.empty()) ||
        whole.find_first_not_of("0123456789") != std::string::npos ||
        fraction.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

// An X window id: decimal, or hexadecimal after 0x, within 32 bits and not 0.
std::optional<std::uint32_t> windowIdOf(const std::string& text) {
    // A bare "0x" is too short to count as hexadecimal, so it is read as decimal and refused for
    // its x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    unsigned long long value = 0;
    for (const char c : digits) {
        // Base 16 reads a decimal digit to the same value, so one call serves both forms. The
        // range check after each digit keeps value below 2^32 before the next multiplication, so
        // 64 bits never overflow.
        value = value * (hex ? 16 : 10) + std::stoull(std::string(1, c), nullptr, 16);
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    if (value == 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// The outcome parsePortOptions must match. Once refused is set, options holds only what was read
// before the refusal and is not compared.
struct Model {
    bool refused = false;
    std::string refusedName;  // the option the line must name
    PortOptions options;
};

// Reads the arguments in one pass, moving the index on when an option takes the next word as its
// value. The first broken rule ends the pass, so it decides which name the refusal must carry; the
// rules between options are checked only after the loop, once all of them are known.
Model modelOf(const std::vector<std::string>& arguments) {
    Model m;
    PortOptions& o = m.options;
    // Marks the model as refused and returns a copy of it, so that "return refuse(name)" leaves
    // modelOf at once.
    const auto refuse = [&](const std::string& name) {
        m.refused = true;
        m.refusedName = name;
        return m;
    };
    // A screen saver's run names its window, with one dash or two, before any lone --.
    bool saverRun = false;
    // Needs its own pass before the main loop, because -fps may stand before the -root that gives
    // it its meaning. It looks at each word up to a lone --, even one that the main loop takes as
    // another option's value.
    for (const std::string& a : arguments) {
        if (a == "--")
            break;
        saverRun = saverRun || a == "-root" || a == "--root" || a == "-window-id" ||
                   a == "--window-id" || a.rfind("--window-id=", 0) == 0;
    }
    // There, the single-dash forms a screen saver or its settings pass, exactly as they
    // stand; elsewhere every word that is not -- or --name is the program's.
    const std::vector<std::string> saverForms = {"-root",   "-window-id", "-fps",    "-install",
                                                 "-visual", "-lines",     "-colour", "-multicolour",
                                                 "-vary",   "-noise",     "-help"};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string a = arguments[i] == "-h" && saverRun ? "--help" : arguments[i];
        for (const std::string& form : saverForms) {
            // Only the exact word gains a dash: in a saver's run "-lines" becomes "--lines" and
            // takes its value from the next argument, while "-lines=5" stays as it is and is
            // refused below as unknown.
            if (a == form && saverRun)
                a = "-" + form;
        }
        // The lone -- itself is dropped and whatever follows goes to the program unread, even
        // words that look like options.
        if (a == "--") {
            o.programArguments.insert(o.programArguments.end(),
                                      arguments.begin() + static_cast<long>(i) + 1,
                                      arguments.end());
            break;
        }
        // In a saver's run any other word of a dash and a letter is a hack's option, unknown
        // here.
        if (saverRun && a.size() >= 2 && a[0] == '-' &&
            std::isalpha(static_cast<unsigned char>(a[1])) != 0)
            return refuse("unknown option");
        // In a saver's run this still passes on words such as "-", "-5" and "/L5", since only a
        // dash followed by a letter was refused above.
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            o.programArguments.push_back(a);
            continue;
        }
        const std::size_t equals = a.find('=');
        const std::string name = a.substr(0, equals);
        const bool hasInline = equals != std::string::npos;
        // A target for --install, which is accepted but changes no option.
        bool ignored = false;
        const std::vector<std::pair<std::string, bool*>> flags = {{"--headless", &o.headless},
                                                                  {"--fullscreen", &o.fullscreen},
                                                                  {"--help", &o.help},
                                                                  {"--version", &o.version},
                                                                  {"--mute", &o.mute},
                                                                  {"--root", &o.root},
                                                                  {"--fps", &o.framesPerSecond},
                                                                  {"--install", &ignored},
                                                                  {"--lock", &o.lock}};
        bool isFlag = false;
        for (const auto& [flagName, field] : flags) {
            if (name == flagName) {
                // A flag takes no value, so "--mute=1" is refused and so is "--mute=" with nothing
                // after the sign.
                if (hasInline)
                    return refuse(name);
                *field = isFlag = true;
            }
        }
        if (isFlag)
            continue;
        // The switches' flags, added as their switch text.
        const std::vector<std::pair<std::string, std::string>> switchFlags = {
            {"--multicolour", "/M"}, {"--vary", "/V"}};
        bool isSwitch = false;
        for (const auto& [flagName, text] : switchFlags) {
            if (name == flagName) {
                if (hasInline)
                    return refuse(name);
                // Switch texts are added where they occur, so they keep their order among the
                // program's own words.
                o.programArguments.push_back(text);
                isSwitch = true;
            }
        }
        if (isSwitch)
            continue;
        // The kind can only follow an equals sign. A bare --terminal stores an empty kind and
        // leaves the next word alone, while "--terminal=" is refused because an empty inline kind
        // is not in the list.
        if (name == "--terminal") {
            const std::string kind = hasInline ? a.substr(equals + 1) : "";
            if ((hasInline || kind != "") && kind != "symbols" && kind != "sixel" &&
                kind != "kitty" && kind != "iterm") {
                return refuse(name);
            }
            o.terminal = kind;
            continue;
        }
        if (name == "--noise") {
            // As with --terminal, the bare form does not take the next word: "--noise 440" gives
            // "/N" and a separate "440".
            if (!hasInline) {
                o.programArguments.push_back("/N");
                continue;
            }
            const std::string value = a.substr(equals + 1);
            // The upper bound comes first because it also proves the text is a short run of
            // digits, which std::stoi can then read without throwing.
            if (!wholeAtMost(value, "7000") || std::stoi(value) < 75)
                return refuse(name);
            o.programArguments.push_back("/N" + std::to_string(std::stoi(value)));
            continue;
        }
        // Unknown names are refused before a value is taken.
        if (name != "--seed" && name != "--frames" && name != "--snapshot" && name != "--speed" &&
            name != "--scale" && name != "--record" && name != "--record-fps" &&
            name != "--window-id" && name != "--cycle" && name != "--visual" && name != "--lines" &&
            name != "--colour" && name != "--delay" && name != "--terminal-rate")
            return refuse("unknown option");
        // Stays empty when the option is the last word; each branch below refuses an empty value,
        // so a missing value and "--seed=" end alike.
        std::string value;
        if (hasInline) {
            value = a.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next word is taken whatever it looks like, so "--seed --mute" tries "--mute" as
            // the seed and is refused with --seed as the name.
            value = arguments[++i];
        }
        if (name == "--seed") {
            if (!wholeAtMost(value, "4294967295"))
                return refuse(name);
            o.seed = static_cast<std::uint32_t>(std::stoull(value));
        } else if (name == "--frames") {
            if (!wholeAtMost(value, "18446744073709551615"))
                return refuse(name);
            o.frames = std::stoull(value);
        } else if (name == "--scale") {
            if (!wholeAtMost(value, "16") || std::stoi(value) == 0)
                return refuse(name);
            o.scale = std::stoi(value);
        } else if (name == "--speed") {
            // The word max is stored as 0, which no number can give: a typed 0 lies below 0.01 and
            // is refused.
            const auto speed = value == "max" ? std::optional<double>(0) : plainDecimal(value);
            if (!speed || (value != "max" && !(*speed >= 0.01 && *speed <= 100)))
                return refuse(name);
            o.speed = speed;
        } else if (name == "--record-fps") {
            if (!wholeAtMost(value, "50") || std::stoi(value) == 0)
                return refuse(name);
            o.recordFramesPerSecond = std::stoi(value);
        } else if (name == "--window-id") {
            o.windowId = windowIdOf(value);
            if (!o.windowId)
                return refuse(name);
        } else if (name == "--cycle") {
            if (!wholeAtMost(value, "86400"))
                return refuse(name);
            o.cycle = std::stoi(value);
        } else if (name == "--terminal-rate") {
            if (!wholeAtMost(value, "1000000") || std::stoi(value) == 0)
                return refuse(name);
            o.terminalKilobytes = std::stoi(value);
        } else if (name == "--visual") {
            // The value must be present but is stored nowhere, so it has no effect on the
            // comparison.
            if (value.empty())
                return refuse(name);
        } else if (name == "--lines" || name == "--colour" || name == "--delay") {
            const std::string high = name == "--lines"    ? "32"
                                     : name == "--colour" ? "15"
                                                          : "9999999";
            const int low = name == "--lines" ? 3 : name == "--colour" ? 1 : 0;
            if (!wholeAtMost(value, high) || std::stoi(value) < low)
                return refuse(name);
            o.programArguments.push_back(
                std::string{'/',
                            static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])))} +
                std::to_string(std::stoi(value)));
        } else {
            if (value.empty())
                return refuse(name);
            (name == "--record" ? o.record : o.snapshot) = value;
        }
    }
    // A screen saver's window (the id given wins over --root), never with a run that has
    // none, and not recorded; the frame rate only there.
    if (o.framesPerSecond && !o.root && !o.windowId)
        return refuse("--fps");
    // When both --root and --window-id are given, the line must name --root. This check stands
    // before the one for --lock, so --lock with --headless and --root also names --root.
    if ((o.headless || o.record) && (o.root || o.windowId))
        return refuse(o.root ? "--root" : "--window-id");
    // A terminal saver draws in the terminal, nowhere else.
    if (o.lock && (o.headless || o.root || o.windowId))
        return refuse("--lock");
    return m;
}

// Compares field by field, so a field added to PortOptions needs a term here, or a difference in
// it goes unnoticed.
bool sameOptions(const PortOptions& a, const PortOptions& b) {
    return a.headless == b.headless && a.fullscreen == b.fullscreen && a.help == b.help &&
           a.version == b.version && a.mute == b.mute && a.seed == b.seed && a.frames == b.frames &&
           a.snapshot == b.snapshot && a.speed == b.speed && a.scale == b.scale &&
           a.record == b.record && a.recordFramesPerSecond == b.recordFramesPerSecond &&
           a.root == b.root && a.windowId == b.windowId && a.cycle == b.cycle &&
           a.framesPerSecond == b.framesPerSecond && a.terminal == b.terminal && a.lock == b.lock &&
           a.terminalKilobytes == b.terminalKilobytes && a.programArguments == b.programArguments;
}

bool printableLine(const std::string& line) {
    for (const char c : line) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so
        // text outside ASCII would fail without the cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = argumentsOf(data, size);
    PortOptions got;
    const auto refusal = parsePortOptions(arguments, got);
    const Model expected = modelOf(arguments);
    // Checked first, so that the branches below can rely on parser and model agreeing on whether
    // there is a refusal.
    require(refusal.has_value() == expected.refused, "refused exactly when a rule is broken");
    if (refusal) {
        require(refusal->find(expected.refusedName) != std::string::npos,
                "the line names the option");
        require(printableLine(*refusal), "the line holds no control byte");
    } else {
        require(sameOptions(got, expected.options), "the options and the program's arguments");
    }
    return 0;
}
