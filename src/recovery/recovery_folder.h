// Where the recovery copies live: the folder under the user's state home.
#pragma once

#include <filesystem>
#include <optional>

namespace codon {

// $XDG_STATE_HOME/codon-garden/recovery when XDG_STATE_HOME is an absolute path, otherwise
// $HOME/.local/state/codon-garden/recovery; nothing when neither gives a folder. The arguments
// are the two variables' values (null when unset).
std::optional<std::filesystem::path> recoveryFolder(const char* xdgStateHome, const char* home);

// The same, from the environment.
std::optional<std::filesystem::path> recoveryFolderFromEnvironment();

}  // namespace codon
