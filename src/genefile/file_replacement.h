// Creating or replacing a file so that it is either wholly old or wholly new, even across a
// crash: a temporary file beside the target, synced, renamed over it, the folder synced.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace codon {

// Every temporary file of ours begins so; the rest of its name is the writing process's number
// and a count, which keeps the name short whatever the target's length.
inline constexpr std::string_view temporaryFilePrefix = ".codon-garden-";
inline constexpr std::string_view temporaryFileSuffix = ".tmp";

// The reason given for a file that another run (or this one) is recording into.
inline constexpr const char* fileInUseReason = "in use: a run is recording into it";

// The file a path finally names once every symbolic link on its last component is followed
// (relative links from the folder holding them); a dangling link gives the path it points to.
// Throws FileFailure(badPath) for a loop of links.
std::filesystem::path followLinks(const std::filesystem::path& path);

// What writes a file's contents: everything it writes to the stream it is given becomes the
// file. It may throw; nothing it wrote is then kept.
using FileContentsWriter = std::function<void(std::FILE* file)>;

// The one way every file of the program is written (gene files, pictures, plots, dumps,
// tables): whole or not at all.
//
// The contents go to a new temporary file beside the target (after following symbolic links on
// the path's last component, so that a link stays a link and its target is replaced), which is
// synced, renamed over the target, and the folder synced. An existing target keeps its mode.
// Refused before anything is written, with FileFailure(badPath) and the reason: a target that
// is not a regular file (a folder, FIFO or device), an existing file that may not be written,
// and a record log that a run holds locked while it records into it. Temporary files of ours
// left by a run that was killed are removed first.
//
// On any failure the target and the folder are as they were and the temporary file is gone:
// a write the disk refused throws FileFailure with its code (diskFull, ...), and whatever the
// writer throws (std::runtime_error, RunInterrupted, ...) is passed on. A process killed outright
// leaves the old file in place and its temporary file for the next write to remove. Standard
// output ("-") is the caller's to handle: this writes files only.
void writeFileWhole(const std::filesystem::path& path, const FileContentsWriter& writeContents);
void writeFileWhole(const std::filesystem::path& path, std::string_view bytes);

// The gene files' name for writeFileWhole(path, bytes).
void replaceFileDurably(const std::filesystem::path& path, std::string_view bytes);

// True when both paths name one file: the same existing file (after links; hard links too), or,
// when either is still to be made, the same place once links and ".." are resolved. Used to
// refuse an output that would replace a command's own input.
bool sameFile(const std::filesystem::path& first, const std::filesystem::path& second);

// Removes the temporary files of ours in the folder whose writers are gone: a process that no
// longer runs and a file nobody holds locked.
void removeAbandonedTemporaries(const std::filesystem::path& folder);

}  // namespace codon
