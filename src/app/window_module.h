// Opening a window through the window module, which is loaded the first time a window is
// asked for: the commands that need none never load SDL or the display's libraries.
#pragma once

#include <memory>

#include "frontends/sdl/sdl_front_end.h"

namespace codon {

// Throws std::runtime_error with a one-line message when the module cannot be loaded or the
// window cannot be opened.
std::unique_ptr<WindowFrontEnd> openWindow(TextScreen& screen, GraphicsPlane& plane,
                                           const SdlOptions& options);

}  // namespace codon
