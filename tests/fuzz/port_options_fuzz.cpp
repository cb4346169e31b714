// Any arguments through parsePortOptions, checked against a plain model of the options:
// which arguments are options and which the program's, each value's range, and that a
// refusal is one printable line naming the option.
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
    if (!allDigits(text))
        return false;
    std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    return digits.size() < max.size() || (digits.size() == max.size() && digits <= max);
}

// A plain decimal number with no exponent: optional minus, digits with at most one point.
std::optional<double> plainDecimal(const std::string& text) {
    std::size_t start = text.rfind('-', 0) == 0 ? 1 : 0;
    const std::string body = text.substr(start);
    const std::size_t point = body.find('.');
    const std::string whole = body.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : body.substr(point + 1);
    if ((whole.empty() && fraction.empty()) ||
        whole.find_first_not_of("0123456789") != std::string::npos ||
        fraction.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

// An X window id: decimal, or hexadecimal after 0x, within 32 bits and not 0.
std::optional<std::uint32_t> windowIdOf(const std::string& text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    unsigned long long value = 0;
    for (const char c : digits) {
        value = value * (hex ? 16 : 10) + std::stoull(std::string(1, c), nullptr, 16);
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    if (value == 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

struct Model {
    bool refused = false;
    std::string refusedName;  // the option the line must name
    PortOptions options;
};

Model modelOf(const std::vector<std::string>& arguments) {
    Model m;
    PortOptions& o = m.options;
    const auto refuse = [&](const std::string& name) {
        m.refused = true;
        m.refusedName = name;
        return m;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A screen saver's daemon passes these two as they stand.
        const std::string a = arguments[i] == "-root" || arguments[i] == "-window-id"
                                  ? "-" + arguments[i]
                                  : arguments[i];
        if (a == "--") {
            o.programArguments.insert(o.programArguments.end(),
                                      arguments.begin() + static_cast<long>(i) + 1,
                                      arguments.end());
            break;
        }
        if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
            o.programArguments.push_back(a);
            continue;
        }
        const std::size_t equals = a.find('=');
        const std::string name = a.substr(0, equals);
        const bool hasInline = equals != std::string::npos;
        const std::vector<std::pair<std::string, bool*>> flags = {
            {"--headless", &o.headless}, {"--fullscreen", &o.fullscreen},
            {"--help", &o.help},         {"--version", &o.version},
            {"--mute", &o.mute},         {"--root", &o.root}};
        bool isFlag = false;
        for (const auto& [flagName, field] : flags) {
            if (name == flagName) {
                if (hasInline)
                    return refuse(name);
                *field = isFlag = true;
            }
        }
        if (isFlag)
            continue;
        if (name != "--seed" && name != "--frames" && name != "--snapshot" && name != "--speed" &&
            name != "--scale" && name != "--record" && name != "--record-fps" &&
            name != "--window-id" && name != "--cycle")
            return refuse("unknown option");
        std::string value;
        if (hasInline) {
            value = a.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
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
        } else {
            if (value.empty())
                return refuse(name);
            (name == "--record" ? o.record : o.snapshot) = value;
        }
    }
    // One window to draw into, never with a run that has none, and not recorded.
    if ((o.root && o.windowId) || ((o.headless || o.record) && (o.root || o.windowId)))
        return refuse(o.root ? "--root" : "--window-id");
    return m;
}

bool sameOptions(const PortOptions& a, const PortOptions& b) {
    return a.headless == b.headless && a.fullscreen == b.fullscreen && a.help == b.help &&
           a.version == b.version && a.mute == b.mute && a.seed == b.seed && a.frames == b.frames &&
           a.snapshot == b.snapshot && a.speed == b.speed && a.scale == b.scale &&
           a.record == b.record && a.recordFramesPerSecond == b.recordFramesPerSecond &&
           a.root == b.root && a.windowId == b.windowId && a.cycle == b.cycle &&
           a.programArguments == b.programArguments;
}

bool printableLine(const std::string& line) {
    for (const char c : line) {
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
