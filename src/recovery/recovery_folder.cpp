// The recovery folder from the environment, and a gene's file name in it.
#include "recovery/recovery_folder.h"

#include <cstdlib>

#include "genefile/file_names.h"

namespace codon {

std::optional<std::filesystem::path> recoveryFolder(const char* xdgStateHome, const char* home) {
    // A relative XDG_STATE_HOME is to be ignored: it would name a different folder in every
    // working folder.
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        return std::filesystem::path(xdgStateHome) / "codon-garden" / "recovery";
    }
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "state" / "codon-garden" / "recovery";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> recoveryFolderFromEnvironment() {
    return recoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::filesystem::path recoveryFileName(std::string_view shiftJisGeneName) {
    // A Shift-JIS trail byte is never '/', so the split cannot cut a character.
    std::string name = hostPath(shiftJisGeneName).string();
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (name.empty() || name == "." || name == "..") name = "UNNAMED";
    return std::filesystem::path(name + ".DNA");
}

}  // namespace codon
