// Finds and loads the window module: beside the program first (a build folder), then in the
// library folder beside the program's own bin/ (an install under any prefix), then where the
// build meant it to be installed.
#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "frontends/sdl/window_module_entry.h"

namespace codon {
namespace {

std::vector<std::filesystem::path> placesToLook() {
    std::vector<std::filesystem::path> places;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.push_back(self.parent_path() / windowModuleFileName);
#ifdef CODON_WINDOW_MODULE_RELATIVE_DIR
        // An installed program, wherever its prefix: bin/ beside lib/.
        places.push_back(self.parent_path().parent_path() / CODON_WINDOW_MODULE_RELATIVE_DIR /
                         windowModuleFileName);
#endif
    }
#ifdef CODON_WINDOW_MODULE_DIR
    places.push_back(std::filesystem::path(CODON_WINDOW_MODULE_DIR) / windowModuleFileName);
#endif
    return places;
}

// The module's door, loaded once; the module stays loaded until the program ends, since the
// window's threads and SDL's own live in it.
OpenWindowEntry loadEntry() {
    static OpenWindowEntry entry = nullptr;
    if (entry != nullptr) return entry;
    std::string tried;
    for (const std::filesystem::path& place : placesToLook()) {
        if (!std::filesystem::exists(place)) {
            tried += (tried.empty() ? "" : ", ") + place.string();
            continue;
        }
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            throw std::runtime_error("cannot load the window module " + place.string() + ": " + dlerror());
        }
        entry = reinterpret_cast<OpenWindowEntry>(dlsym(module, openWindowEntryName));
        if (entry == nullptr) {
            throw std::runtime_error("the window module " + place.string() + " has no " +
                                     openWindowEntryName);
        }
        return entry;
    }
    // Packaged apart, so that a machine without a display need not take SDL and X: say what to
    // install, and what runs without it.
    throw std::runtime_error("the window is not installed (looked for " + tried +
                             "): install the package codon-garden-window (apt install "
                             "codon-garden-window), or use a batch command");
}

}  // namespace

std::unique_ptr<WindowFrontEnd> openWindow(TextScreen& screen, GraphicsPlane& plane,
                                           const SdlOptions& options) {
    const OpenWindowEntry entry = loadEntry();
    std::string failure;
    WindowFrontEnd* window = entry(&screen, &plane, &options, &failure);
    if (window == nullptr) throw std::runtime_error(failure);
    return std::unique_ptr<WindowFrontEnd>(window);
}

}  // namespace codon
