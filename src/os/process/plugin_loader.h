#pragma once

#include <string>
#include <vector>

// The window's library, one of the program's own files.
inline constexpr char windowLibraryName[] = "libquelix_sdl.so";

// Where the program's libraries are looked for: the program's folder (as built), then its
// private install folder.
std::vector<std::string> pluginFolders();

// The entry point of a library of the program's own, from the first of pluginFolders that
// holds it; null, with the reason, when none can give it.
void* loadPluginEntry(const std::string& libraryName, const char* entryName, std::string& reason);
