// Any command line through parseSwitches: every outcome must be the one the switch rules
// give for the tail the program got, worked out here by a plain model of those rules: the
// way out (return, help, error report), the values, and the token the report names.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/switches.h"
#include "devices/cp437.h"
#include "devices/tail.h"
#include "figure/options.h"
#include "fuzz/fuzz_machine.h"
#include "support/test_host.h"

namespace {

enum class Way { returned, help, failure };

// What parseSwitches should do with a tail. The options count only when way is returned, the token
// only when it is failure.
struct Outcome {
    Way way = Way::returned;
    Options options;
    std::string token;  // of the switch whose value failed
};

// The value text's number, or nothing when it does not fit 32 signed bits.
std::optional<std::int64_t> valueOf(std::string_view text) {
    // Text with nothing but blanks reads as 0, so a switch without a number is not a failure.
    std::size_t p = text.find_first_not_of(" \t\n");
    if (p == std::string_view::npos)
        return 0;
    std::int64_t sign = 1;
    if (text[p] == '+' || text[p] == '-')
        sign = text[p++] == '-' ? -1 : 1;
    // Digits end at the first other character: "-12x" reads as -12, and "+" or "x" leaves no
    // digits and reads as 0.
    std::string digits(text.substr(p, text.find_first_not_of("0123456789", p) - p));
    // Dropping leading zeros first makes the limit of ten count only digits that matter, and ten
    // digits always fit the 64 bits std::stoll returns.
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.size() > 10)
        return std::nullopt;
    const std::int64_t value = sign * (digits.empty() ? 0 : std::stoll(digits));
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return value;
}

struct Switch {
    bool found = false;
    std::string token;
    std::optional<std::int64_t> value;
};

// Finds the first place the code occurs, even inside a word. The token includes the blank that
// ends it: "/L12 /M" gives the token "/L12 " and the value 12, while "/L 5" gives "/L " and 0.
Switch lookUp(const std::string& tail, std::string_view code) {
    const std::size_t at = tail.find(code);
    if (at == std::string::npos)
        return {};
    const std::size_t blank = tail.find_first_of(" \t", at);
    std::string token =
        tail.substr(at, blank == std::string::npos ? std::string::npos : blank - at + 1);
    const auto value = valueOf(std::string_view(token).substr(2));
    return {true, std::move(token), value};
}

// A value outside 16 bits is a failure, not something to clamp: /L33 becomes 32, but /L40000 is
// reported.
bool fits16(std::int64_t v) {
    return v >= INT16_MIN && v <= INT16_MAX;
}

std::int64_t clamped(std::int64_t v, std::int64_t low, std::int64_t high) {
    return v < low ? low : v > high ? high : v;
}

// Looks up /L, /N, /C and /D in that order, whatever their order in the tail. With several bad
// values, the first in this order supplies the token, so moving a check would change the expected
// report.
Outcome expectedFor(const std::string& tail) {
    Outcome out;
    Options& o = out.options;
    const auto fail = [&](const Switch& s) {
        out.way = Way::failure;
        out.token = s.token;
        return out;
    };
    const Switch l = lookUp(tail, "/L");
    if (l.found && (!l.value || !fits16(*l.value)))
        return fail(l);
    o.lineCount = static_cast<std::int16_t>(l.found ? clamped(*l.value, 3, 32) : 4);
    // On is -1 and off is 0. The text counts anywhere in the tail, so "/L5/M" sets five lines and
    // multicolor.
    o.multicolor = tail.find("/M") != std::string::npos ? -1 : 0;
    o.varyColors = tail.find("/V") != std::string::npos ? -1 : 0;
    const Switch n = lookUp(tail, "/N");
    if (n.found && (!n.value || !fits16(*n.value)))
        return fail(n);
    o.noiseEnabled = n.found ? -1 : 0;
    if (n.found) {
        // Anything below 75, a bare /N included, becomes 0; 8000 becomes 7000.
        o.noiseFrequency =
            static_cast<std::int16_t>(*n.value < 75 ? 0 : std::min<std::int64_t>(*n.value, 7000));
    }
    const Switch c = lookUp(tail, "/C");
    if (c.found && (!c.value || !fits16(*c.value)))
        return fail(c);
    o.lineColor = static_cast<std::int16_t>(c.found ? clamped(*c.value, 1, 15) : 7);
    const Switch d = lookUp(tail, "/D");
    // Only the 32-bit limit applies here, so /D100000 is a valid delay, though 100000 would fail
    // for the other switches.
    if (d.found && !d.value)
        return fail(d);
    o.delayCount = static_cast<std::int32_t>(d.found ? clamped(*d.value, 0, 9999999) : 0);
    // Tested last because a bad value wins over a request for help: "/L99999 /?" is a failure.
    if (tail.find("/?") != std::string::npos || tail.find("/H") != std::string::npos)
        out.way = Way::help;
    return out;
}

// The tail holds the joined codes from the first non-blank to a carriage return, with only
// a to z raised.
void checkTail(const std::vector<std::string>& arguments, const std::string& tail) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        joined += (i > 0 ? " " : "") + arguments[i];
    std::string codes = utf8ToCp437(joined);
    codes = codes.substr(0, codes.find('\r'));
    codes.erase(0, std::min(codes.find_first_not_of(' '), codes.size()));
    // The sizes must agree before the loop indexes both strings.
    require(tail.size() == codes.size(), "the tail keeps every character");
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const bool lower = codes[i] >= 'a' && codes[i] <= 'z';
        require(tail[i] == (lower ? codes[i] - 'a' + 'A' : codes[i]), "only a to z are raised");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    startFuzzMachine();
    const std::vector<std::string> arguments = argumentsOf(data, size);
    setCommandArguments(arguments);
    const std::string tail = commandTail();
    // The model works from this tail, so the tail is checked against the arguments before anything
    // is derived from it.
    checkTail(arguments, tail);
    const Outcome expected = expectedFor(tail);

    Options got;
    Way way = Way::returned;
    // Help and a bad value both leave parseSwitches by a ProgramExit, told apart by its status: 2
    // for failure, 0 for help.
    try {
        parseSwitches(got);
    } catch (const ProgramExit& exit) {
        way = exit.status == 2 ? Way::failure : Way::help;
        require(exit.status == 0 || exit.status == 2, "the program ends with 0 or 2");
    }
    require(way == expected.way, "the way out");
    if (way == Way::returned)
        require(got == expected.options, "the values");
    if (way == Way::failure) {
        const std::string report = "QUELIX Error: 6    Cause: " + expected.token +
                                   "Type QUELIX /? for help on valid command line switches.";
        const std::string& text = textWritten();
        // Only the end of the text is compared, since other output may precede the report. The
        // size test keeps the subtraction from wrapping when the text is shorter.
        require(text.size() >= report.size() &&
                    text.compare(text.size() - report.size(), report.size(), report) == 0,
                "the report names the failing token");
    }
    return 0;
}
