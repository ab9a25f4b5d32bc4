// Screenshots of the emulated screen.
#include "display/screen_dump.h"

#include "display/screen_image.h"

namespace codon {

void writeScreenshot(const std::filesystem::path& path, const TextScreen& screen,
                     const GraphicsPlane& plane) {
    writePng(path, composeScreen(screen, plane, true));
}

}  // namespace codon
