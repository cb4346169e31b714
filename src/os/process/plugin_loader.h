#pragma once

#include <string>
#include <vector>

// The program's own libraries: the window's and the audio device's.
inline constexpr char windowLibraryName[] = "libquelix_sdl.so";
inline constexpr char audioLibraryName[] = "libquelix_audio.so";

// Where the program's libraries are looked for: the program's folder (as built), then its
// private install folder.
std::vector<std::string> pluginFolders();

// The entry point of a library of the program's own, from the first of pluginFolders that
// holds it; null, with the reason, when none can give it.
void* loadPluginEntry(const std::string& libraryName, const char* entryName, std::string& reason);

// The table a library of the program's own gives through its entry point, loaded once;
// null, with the reason, when it cannot be loaded. One library for each kind of table.
template <typename Table>
const Table* loadPluginTable(const char* libraryName, const char* entryName, std::string& reason) {
    static std::string failure;
    static const Table* const table = [&] {
        using Entry = const Table* (*)();
        const auto entry =
            reinterpret_cast<Entry>(loadPluginEntry(libraryName, entryName, failure));
        return entry != nullptr ? entry() : nullptr;
    }();
    reason = failure;
    return table;
}
