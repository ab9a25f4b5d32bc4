// The recovery folder from the environment.
#include "recovery/recovery_folder.h"

#include <cstdlib>

#include "genefile/kept_files.h"

namespace codon {

// Adds "recovery" to whatever folder stateFolder picks from the two values. When it picks none the
// nothing is passed on, so callers must cope with having no recovery folder.
std::optional<std::filesystem::path> recoveryFolder(const char* xdgStateHome, const char* home) {
    if (std::optional<std::filesystem::path> state = stateFolder(xdgStateHome, home)) {
        return *state / "recovery";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> recoveryFolderFromEnvironment() {
    return recoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

}  // namespace codon
