/*
 * Turns a screen saver's argument words into a mode and an optional window number, refusing
 * whatever does not fit. The first word's second character picks the mode; the window's text then
 * comes from that word or the next, and is checked against the mode last.
 */
#include "parts/saver/saver_command.h"

#include "parts/text/window_id.h"

namespace {

std::optional<std::uintptr_t> windowNumber(const std::string& text) {
    const auto id = windowIdValue(text);
    return id ? std::optional<std::uintptr_t>(*id) : std::nullopt;
}

}  // namespace

std::optional<SaverCommand> saverCommand(const std::vector<std::string>& words) {
    if (words.empty())
        return SaverCommand{};
    const std::string& flag = words[0];
    if (flag.size() < 2 || (flag[0] != '/' && flag[0] != '-'))
        return std::nullopt;
    SaverCommand command;
    switch (flag[1]) {
        case 'c':
        case 'C':
            command.kind = SaverCommand::Kind::settings;
            break;
        case 's':
        case 'S':
            command.kind = SaverCommand::Kind::fullScreen;
            break;
        case 'p':
        case 'P':
            command.kind = SaverCommand::Kind::preview;
            break;
        default:
            return std::nullopt;
    }
    // The window: after a colon in the flag itself, else the next word.
    std::optional<std::string> window;
    if (flag.size() > 2) {
        // After a colon the number belongs to the same word: /p:1234 gives 1234, while /px and
        // /p:1234 followed by another word are refused.
        if (flag[2] != ':' || words.size() > 1)
            return std::nullopt;
        window = flag.substr(3);
    } else if (words.size() == 2) {
        window = words[1];
    } else if (words.size() > 2) {
        return std::nullopt;
    }
    if (window) {
        // A window is refused for full screen, required for a preview and optional for the
        // settings.
        if (command.kind == SaverCommand::Kind::fullScreen)
            return std::nullopt;
        const auto number = windowNumber(*window);
        if (!number)
            return std::nullopt;
        command.window = *number;
    } else if (command.kind == SaverCommand::Kind::preview) {
        return std::nullopt;
    }
    return command;
}
