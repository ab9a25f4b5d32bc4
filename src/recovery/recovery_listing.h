// The recovery copies kept in the folder: listed with what they hold and where they come from,
// the better one worth telling about at start, the best to resume from, and the pruning to the
// newest per gene.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genefile/gene_record.h"
#include "genefile/kept_files.h"
#include "recovery/recovery_origin.h"

namespace codon {

inline constexpr std::size_t recoveryCopiesKept = 20;

struct KeptRecoveryCopy {
    std::filesystem::path path;
    // The gene's own name as the file spells it (UTF-8), and the rest of the file name (its
    // number); a copy of the one-slot kind made before runs had their own (NAME.DNA) has none.
    std::string stem;
    std::optional<StampedName> stamped;
    std::time_t written = 0;  // when the copy was last written
    std::int64_t changedNanoseconds = 0;  // when its entry last changed, for the folder's order
    // Where its lineage began; nothing for a copy made before copies had origins.
    std::optional<RecoveryOrigin> origin;
    // The gene as read back; nothing when the file cannot be read as one.
    std::optional<GeneRecord> gene;
    float lifeValue = 0;

    // The trials its lineage made since the gene it began with; nothing without an origin.
    std::optional<std::int64_t> trials() const;
};

// Every copy in the folder (of one stem only, when given), each scored, in the folder's order
// (keptEarlier: by number; older names before them), the earliest first.
std::vector<KeptRecoveryCopy> listRecoveryCopies(const std::filesystem::path& folder,
                                                 std::optional<std::string_view> stem = std::nullopt);

// The copy of the stem made from geneFolder with the highest life value (the latest of equals)
// that reads as a gene; nothing when there is none.
std::optional<KeptRecoveryCopy> bestRecoveryCopy(const std::filesystem::path& folder, std::string_view stem,
                                                 const std::filesystem::path& geneFolder);

// The same, when its life value is higher than lifeValue; the copy at skip, the run's own, is
// passed over.
std::optional<KeptRecoveryCopy> betterRecoveryCopy(const std::filesystem::path& folder,
                                                   std::string_view stem,
                                                   const std::filesystem::path& geneFolder, float lifeValue,
                                                   const std::filesystem::path& skip = {});

// Removes the stem's stamped copies beyond the newest keep (in the folder's order), never one
// whose run is still going, each with its origin; and the lock files of runs that are gone.
void pruneRecoveryCopies(const std::filesystem::path& folder, std::string_view stem,
                         std::size_t keep = recoveryCopiesKept);

// The host's spelling of the gene's own name that its copies are named by: the part after the
// last "/", or "UNNAMED" when that gives no file name; cut to longestKeptStem bytes, so that
// the copy's name fits.
std::string recoveryStem(std::string_view shiftJisGeneName);

}  // namespace codon
