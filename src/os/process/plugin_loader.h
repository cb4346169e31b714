#pragma once

#include <string>
#include <vector>

// The program's own libraries, loaded when first needed: the window's, on an X display
// or else through SDL, and the audio device's.
inline constexpr char x11LibraryName[] = "libquelix_x11.so";
inline constexpr char sdlLibraryName[] = "libquelix_sdl.so";
inline constexpr char audioLibraryName[] = "libquelix_audio.so";
inline constexpr const char* windowLibraryNames[] = {x11LibraryName, sdlLibraryName};

// Where the program's libraries are looked for: the program's folder (as built), then its
// private install folder.
std::vector<std::string> pluginFolders();

// The entry point of a library of the program's own, from the first of pluginFolders that
// holds it; null, with the reason, when none can give it.
void* loadPluginEntry(const std::string& libraryName, const char* entryName, std::string& reason);

// The table of functions a library of the program's own gives from its entry point,
// loaded once for each kind of table; null, with the reason, when it cannot be loaded.
template <class Table>
const Table* loadPlugin(const char* libraryName, const char* entryName, std::string& reason) {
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
