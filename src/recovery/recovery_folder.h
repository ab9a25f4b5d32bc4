// Where the recovery copy of a gene lives: the folder under the user's state home, and the file
// a gene's name gives inside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace codon {

// $XDG_STATE_HOME/codon-garden/recovery when XDG_STATE_HOME is an absolute path, otherwise
// $HOME/.local/state/codon-garden/recovery; nothing when neither gives a folder. The arguments
// are the two variables' values (null when unset).
std::optional<std::filesystem::path> recoveryFolder(const char* xdgStateHome, const char* home);

// The same, from the environment.
std::optional<std::filesystem::path> recoveryFolderFromEnvironment();

// NAME.DNA for a Shift-JIS gene name: only its last path component, so that a gene named by a
// path ("POOL/ABC") keeps its copy in the folder itself; "UNNAMED.DNA" for a name that gives no
// file name of its own (empty, ".", "..").
std::filesystem::path recoveryFileName(std::string_view shiftJisGeneName);

}  // namespace codon
