#include "os/terminal/terminal_kind.h"

#include <poll.h>
#include <unistd.h>

#include <string>

#include "devices/clock.h"
#include "os/terminal/console.h"

namespace {

// A link round the world takes this long to answer; every terminal answers the device
// attributes query, which ends the wait, so only one that answers nothing waits it out.
constexpr double answerSeconds = 1.0;

// The device attributes answer, ESC [ ? p1 ; p2 ... c, from its start.
bool attributesListSixels(std::string_view answer) {
    const std::size_t start = answer.find("\x1b[?");
    if (start == std::string_view::npos)
        return false;
    const std::size_t end = answer.find('c', start);
    std::string_view list =
        answer.substr(start + 3, end == std::string_view::npos ? 0 : end - start - 3);
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        if (list.substr(0, semicolon) == "4")
            return true;
        list =
            semicolon == std::string_view::npos ? std::string_view{} : list.substr(semicolon + 1);
    }
    return false;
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
    const std::string_view truecolor = colorTerm != nullptr ? colorTerm : "";
    if (truecolor == "truecolor" || truecolor == "24bit")
        return CellColors::truecolor;
    return colors >= 256 ? CellColors::indexed256 : CellColors::sixteen;
}

PictureKind pictureKindFromAnswer(std::string_view answer, bool itermByEnvironment) {
    if (answer.find("\x1b_Gi=31;OK") != std::string_view::npos)
        return PictureKind::kitty;
    if (attributesListSixels(answer))
        return PictureKind::sixel;
    return itermByEnvironment ? PictureKind::iterm : PictureKind::symbols;
}

PictureKind askPictureKind(int in, int out, bool itermByEnvironment) {
    if (write(out, pictureKindQuery.data(), pictureKindQuery.size()) !=
        static_cast<ssize_t>(pictureKindQuery.size())) {
        return pictureKindFromAnswer("", itermByEnvironment);
    }
    std::string answer;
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
        const std::size_t attributes = answer.find("\x1b[?");
        if (attributes != std::string::npos && answer.find('c', attributes) != std::string::npos)
            break;
    }
    return pictureKindFromAnswer(answer, itermByEnvironment);
}
