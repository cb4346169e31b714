#include "os/process/plugin_loader.h"

#include <dlfcn.h>
#include <unistd.h>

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

void* loadPluginEntry(const std::string& libraryName, const char* entryName, std::string& reason) {
    // Beside the program in the build folder; in the library folder once installed.
    void* library = nullptr;
    for (const std::string& folder :
         {programFolder(), programFolder() + "/" + QUELIX_PARTS_FROM_PROGRAM}) {
        std::string path = folder;
        path += '/';
        path += libraryName;
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            break;
        reason = dlerror();
    }
    if (library == nullptr)
        return nullptr;
    void* entry = dlsym(library, entryName);
    if (entry == nullptr)
        reason = dlerror();
    return entry;
}
