#include "hosts/sdl/quiet_alsa.h"

#include <dlfcn.h>

namespace {

// libasound's snd_lib_error_handler_t.
void sayNothing(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                const char* /*format*/, ...) {}

bool quieten() {
    // SDL loads the same library when it tries ALSA; it stays loaded, handler and all.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr)
        return false;
    using SetHandler = int (*)(decltype(&sayNothing));
    const auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler != nullptr && setHandler(sayNothing) == 0;
}

}  // namespace

void quietenAlsa() {
    static const bool quiet = quieten();
    (void)quiet;
}
