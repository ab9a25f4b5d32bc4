// A silent error handler for ALSA's library, set through the copy that SDL will load.
#include "frontends/sdl/sdl_quiet_audio.h"

#include <dlfcn.h>

namespace codon {

namespace {
// The shape of ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void silenceSoundLibraryMessages() {
    // The library stays loaded for good: SDL opens it by the same name later and so gets this
    // copy, handler and all.
    static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    const auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(
        dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(&ignoreAlsaMessage);
}

}  // namespace codon
