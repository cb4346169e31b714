#pragma once

#include <string>

// The entry point of a library of the program's own, loaded from the program's folder (as
// built) or from its install folder; null, with the loader's reason, when neither holds it.
void* loadPluginEntry(const std::string& libraryName, const char* entryName, std::string& reason);
