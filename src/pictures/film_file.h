// Writing a film to its file whole or not at all, however long it is: the frames stream into a
// temporary file beside the target, which replaces the target only once complete.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace codon {

// Calls writeContents with a stream to a new temporary file in the target's folder (named as the
// gene files' temporaries are, so that one left by a killed run is cleared away), syncs it and
// renames it over the target. An existing target that is not a regular file is refused first
// (FileFailure). On any failure, or when writeContents throws, the temporary file is removed,
// the target is as it was and the failure is passed on.
void writeFilmFile(const std::filesystem::path& path,
                   const std::function<void(std::FILE* out)>& writeContents);

}  // namespace codon
