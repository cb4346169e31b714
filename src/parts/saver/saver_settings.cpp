/*
 * Moves the settings between named whole numbers, the struct and the program's arguments. Loading
 * and storing walk the same two tables, so a row added there serves both; the arguments are
 * written out by hand and need their own line.
 */
#include "parts/saver/saver_settings.h"

namespace {

struct Number {
    const char* name;
    int SaverSettings::*field;
    int low;
    int high;
};
constexpr Number numbers[] = {
    {"Lines", &SaverSettings::lines, 3, 32},
    {"Color", &SaverSettings::color, 1, 15},
    {"Delay", &SaverSettings::delay, 0, 20000},
    {"Cycle", &SaverSettings::cycle, 0, 600},
};
struct Flag {
    const char* name;
    bool SaverSettings::*field;
};
constexpr Flag flags[] = {
    {"ColorPerLine", &SaverSettings::colorPerLine},
    {"Shift", &SaverSettings::shift},
    {"Sound", &SaverSettings::sound},
};

}  // namespace

SaverSettings loadSettings(const ReadSetting& read) {
    SaverSettings settings;
    for (const Number& n : numbers) {
        const auto value = read(n.name);
        // A value out of range is dropped, not clamped: Lines stored as 33 loads as the default 4,
        // not as 32.
        if (value && *value >= n.low && *value <= n.high)
            settings.*n.field = *value;
    }
    for (const Flag& f : flags) {
        const auto value = read(f.name);
        // A stored 2 keeps the flag's default instead of counting as true.
        if (value && (*value == 0 || *value == 1))
            settings.*f.field = *value == 1;
    }
    return settings;
}

void storeSettings(const SaverSettings& settings, const StoreSetting& store) {
    for (const Number& n : numbers)
        store(n.name, settings.*n.field);
    for (const Flag& f : flags)
        store(f.name, settings.*f.field ? 1 : 0);
}

std::vector<std::string> saverArguments(const SaverSettings& settings) {
    std::vector<std::string> arguments = {"/L" + std::to_string(settings.lines),
                                          "/C" + std::to_string(settings.color)};
    if (settings.colorPerLine)
        arguments.emplace_back("/M");
    if (settings.shift)
        arguments.emplace_back("/V");
    if (settings.sound)
        arguments.emplace_back("/N");
    arguments.push_back("/D" + std::to_string(settings.delay));
    // The option and its number are two separate words, unlike /L, /C and /D, which carry theirs
    // joined on.
    arguments.emplace_back("--cycle");
    arguments.push_back(std::to_string(settings.cycle));
    return arguments;
}
