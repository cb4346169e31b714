#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What Windows asks of a screen saver (.scr) on its command line.
struct SaverCommand {
    enum class Kind {
        settings,    // /c, or no argument: the settings dialog
        fullScreen,  // /s: run over every monitor
        preview,     // /p HWND: run inside that window
    };
    Kind kind = Kind::settings;
    std::uintptr_t window = 0;  // the preview's window, or the dialog's owner (0: none)
};

// Reads the forms Windows and its users give: a slash or a dash, either case, the
// window's number after a blank or a colon (/s, -S, /p 1234, /p:1234, /c:1234). None for
// anything else, or a preview without its window.
std::optional<SaverCommand> saverCommand(const std::vector<std::string>& words);
