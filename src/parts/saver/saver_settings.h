#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The screen saver's settings, the same as its XScreenSaver settings offer, and the
// program's switches and options they stand for.
struct SaverSettings {
    int lines = 4;              // /L, 3 to 32
    bool colorPerLine = false;  // /M
    int color = 7;              // /C, 1 to 15
    bool shift = false;         // /V
    bool sound = false;         // /N
    int delay = 0;              // /D, 0 to 20000
    int cycle = 60;             // --cycle, seconds from 0 (never) to 600

    bool operator==(const SaverSettings&) const = default;
};

// Where settings are kept: a whole number under each name (Lines, ColorPerLine, Color,
// Shift, Sound, Delay, Cycle), none when it was never stored.
using ReadSetting = std::function<std::optional<int>(const std::string& name)>;
using StoreSetting = std::function<void(const std::string& name, int value)>;

// The settings stored; a value missing or out of its range gives the default.
SaverSettings loadSettings(const ReadSetting& read);
void storeSettings(const SaverSettings& settings, const StoreSetting& store);

// The arguments the settings give the program, as the XScreenSaver one passes them.
std::vector<std::string> saverArguments(const SaverSettings& settings);
