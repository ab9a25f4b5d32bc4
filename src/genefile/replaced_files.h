// Keeping the gene file a save is about to replace: the old one goes to the state folder's
// replaced/ as NAME-YYYYMMDDTHHMMSSZ-SEQ.DNA first, so that no save ever loses a gene.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace codon {

inline constexpr std::size_t replacedFilesKept = 50;

// $XDG_STATE_HOME/codon-garden/replaced (or under ~/.local/state); nothing when the environment
// names no folder.
std::optional<std::filesystem::path> replacedFolderFromEnvironment();

// writeGeneFile, and first, when path (its links followed) names a regular file whose bytes
// differ from the new ones, that file kept in keptFolder (linked there, or copied across file
// systems), the folder pruned to its 50 newest, and once the save is done one line on standard
// error saying where the old one is. Returns the kept file. A file that cannot be kept is said and
// the save goes on: the new gene matters more than the old. A save that fails or is refused keeps
// nothing. Without a folder nothing is kept. Throws FileFailure for the save itself.
std::optional<std::filesystem::path> writeGeneFileKeepingReplaced(
    const std::filesystem::path& path, std::int32_t birthGeneration, std::string_view parentName,
    std::string_view dna, const std::optional<std::filesystem::path>& keptFolder,
    std::optional<std::uint32_t> randomState = std::nullopt);

// Only the keeping: the old file at path (if any, unless it already holds newBytes or a run is
// recording into it) into keptFolder, without reading it unless it is as long as newBytes.
// Returns the kept file; throws FileFailure when it cannot be kept.
std::optional<std::filesystem::path> keepReplacedFile(const std::filesystem::path& path,
                                                      std::string_view newBytes,
                                                      const std::filesystem::path& keptFolder);

}  // namespace codon
