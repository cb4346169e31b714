#include "os/process/plugin_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "parts/text/printable.h"

namespace {

// The folder the program's own file is in, where its library is built beside it.
std::string programFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
        return ".";
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::vector<std::string> pluginFolders() {
    const std::string program = programFolder();
    return {program, program + "/" + QUELIX_PARTS_FROM_PROGRAM};
}

void* loadPluginEntry(const std::string& libraryName, const char* entryName, std::string& reason) {
    // A library that is there but cannot be loaded is the reason to give; else where it
    // was looked for.
    void* library = nullptr;
    std::string looked;
    reason.clear();
    for (const std::string& folder : pluginFolders()) {
        std::string path = folder;
        path += '/';
        path += libraryName;
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            break;
        const std::string error = dlerror();
        if (reason.empty() && access(path.c_str(), F_OK) == 0)
            reason = printable(error);
        looked += looked.empty() ? "" : " nor in ";
        looked += printable(folder);
    }
    if (library == nullptr) {
        if (reason.empty())
            reason = libraryName + " is neither in " + looked;
        return nullptr;
    }
    void* entry = dlsym(library, entryName);
    if (entry == nullptr)
        reason = printable(dlerror());
    return entry;
}
