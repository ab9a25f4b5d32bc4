// The one door into the window module: the commands load the module (and with it SDL, Dear
// ImGui and the display's libraries) only when a window is to open, and ask it here for one.
#include <exception>
#include <string>

#include "frontends/sdl/sdl_front_end.h"
#include "frontends/sdl/window_module_entry.h"

extern "C" codon::WindowFrontEnd* codonGardenOpenWindow(codon::TextScreen* screen,
                                                        codon::GraphicsPlane* plane,
                                                        const codon::SdlOptions* options,
                                                        std::string* failure) {
    try {
        return new codon::SdlFrontEnd(*screen, *plane, *options);
    } catch (const std::exception& error) {
        *failure = error.what();
        return nullptr;
    }
}
