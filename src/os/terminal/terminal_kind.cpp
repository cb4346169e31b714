#include "os/terminal/terminal_kind.h"

#include <poll.h>
#include <unistd.h>

#include <string>

#include "devices/clock.h"
#include "os/terminal/console.h"
#include "parts/terminal/picture_encoder.h"

namespace {

// A link round the world takes this long to answer; every terminal answers the device
// attributes query, which ends the wait, so only one that answers nothing waits it out.
constexpr double answerSeconds = 1.0;

// The list of the device attributes answer, ESC [ ? p1 ; p2 ... c; none until it is whole.
// Other answers start the same way (DECRPM's ends in $y), so the list is digits and
// semicolons only.
std::optional<std::string_view> deviceAttributes(std::string_view answer) {
    for (std::size_t start = answer.find("\x1b[?"); start != std::string_view::npos;
         start = answer.find("\x1b[?", start + 1)) {
        const std::size_t end = answer.find_first_not_of("0123456789;", start + 3);
        if (end != std::string_view::npos && answer[end] == 'c')
            return answer.substr(start + 3, end - start - 3);
    }
    return std::nullopt;
}

bool attributesListSixels(std::string_view answer) {
    std::string_view list = deviceAttributes(answer).value_or("");
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        if (list.substr(0, semicolon) == "4")
            return true;
        list =
            semicolon == std::string_view::npos ? std::string_view{} : list.substr(semicolon + 1);
    }
    return false;
}

// The terminal's name in its XTVERSION answer, DCS > | name version ST.
bool namedAs(std::string_view answer, std::string_view name) {
    const std::size_t start = answer.find("\x1bP>|");
    return start != std::string_view::npos && answer.substr(start + 4, name.size()) == name;
}

}  // namespace

std::optional<PictureKind> pictureKindNamed(std::string_view name) {
    if (name == "symbols")
        return PictureKind::symbols;
    if (name == "sixel")
        return PictureKind::sixel;
    if (name == "kitty")
        return PictureKind::kitty;
    if (name == "iterm")
        return PictureKind::iterm;
    return std::nullopt;
}

std::optional<CellColors> terminalColors(const char* term, const char* colorTerm) {
    const int colors = terminalColorCount(term);
    if (colors == 0)
        return std::nullopt;
    // colorTerm can only raise the result for a terminal that terminfo has already accepted.
    const std::string_view truecolor = colorTerm != nullptr ? colorTerm : "";
    if (truecolor == "truecolor" || truecolor == "24bit")
        return CellColors::truecolor;
    return colors >= 256 ? CellColors::indexed256 : CellColors::sixteen;
}

TerminalAbilities abilitiesFromAnswer(std::string_view answer, bool itermByEnvironment) {
    TerminalAbilities abilities;
    if (answer.find("\x1b_Gi=31;OK") != std::string_view::npos) {
        abilities.pictures = PictureKind::kitty;
    } else if (attributesListSixels(answer)) {
        abilities.pictures = PictureKind::sixel;
    } else if (itermByEnvironment || namedAs(answer, "iTerm2") || namedAs(answer, "WezTerm")) {
        abilities.pictures = PictureKind::iterm;
    }
    // DECRPM: 1 set, 2 reset; 0 unknown, 4 never.
    abilities.synchronizedOutput = answer.find("\x1b[?2026;1$y") != std::string_view::npos ||
                                   answer.find("\x1b[?2026;2$y") != std::string_view::npos;
    return abilities;
}

namespace {

// The terminal's answer to the query, up to its device attributes, within the wait.
std::string answerTo(int in, int out, std::string_view query) {
    std::string answer;
    if (write(out, query.data(), query.size()) != static_cast<ssize_t>(query.size()))
        return answer;
    const double deadline = wallClock().now() + answerSeconds;
    for (;;) {
        const double left = deadline - wallClock().now();
        pollfd input{in, POLLIN, 0};
        if (left <= 0 || ::poll(&input, 1, static_cast<int>(left * 1000) + 1) <= 0)
            break;
        char bytes[256];
        const ssize_t length = read(in, bytes, sizeof bytes);
        if (length <= 0)
            break;
        answer.append(bytes, static_cast<std::size_t>(length));
        if (deviceAttributes(answer))
            break;
    }
    return answer;
}

}  // namespace

TerminalAbilities askTerminal(int in, int out, bool itermByEnvironment, TerminalRoute route) {
    TerminalAbilities abilities = abilitiesFromAnswer(
        answerTo(in, out, route == TerminalRoute::direct ? terminalQuery : tmuxQuery),
        itermByEnvironment);
    if (route == TerminalRoute::tmuxPassthrough) {
        std::string query;
        appendTmuxPassthrough(query, terminalQuery);
        abilities.pictures =
            abilitiesFromAnswer(answerTo(in, out, query), itermByEnvironment).pictures;
    }
    return abilities;
}
