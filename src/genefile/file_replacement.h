// Creating or replacing a file so that it is either wholly old or wholly new, even across a
// crash: a temporary file beside the target, synced, renamed over it, the folder synced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace codon {

// Every temporary file of ours begins so; the rest of its name is the writing process's number
// and a count, which keeps the name short whatever the target's length.
inline constexpr std::string_view temporaryFilePrefix = ".codon-garden-";
inline constexpr std::string_view temporaryFileSuffix = ".tmp";

// The file a path finally names once every symbolic link on its last component is followed
// (relative links from the folder holding them); a dangling link gives the path it points to.
// Throws FileFailure(badPath) for a loop of links.
std::filesystem::path followLinks(const std::filesystem::path& path);

// Writes bytes to a new temporary file in the folder of the link-followed target, syncs it,
// renames it over the target and syncs the folder. An existing target keeps its mode; one that
// is not a regular file (a folder, FIFO or device) is refused before anything is written.
// Temporary files of ours left by a run that was killed are removed first. Throws FileFailure;
// the target and the folder are then as they were.
void replaceFileDurably(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files of ours in the folder whose writers are gone: a process that no
// longer runs and a file nobody holds locked.
void removeAbandonedTemporaries(const std::filesystem::path& folder);

}  // namespace codon
