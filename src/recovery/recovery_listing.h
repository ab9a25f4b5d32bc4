// The recovery copies kept in the folder: listed with what they hold, the later one worth
// telling about at start, the newest to resume from, and the pruning to the newest per gene.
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

namespace codon {

inline constexpr std::size_t recoveryCopiesKept = 20;

struct KeptRecoveryCopy {
    std::filesystem::path path;
    // The gene's own name as the file spells it (UTF-8), and the run's start in the file name;
    // a copy of the one-slot kind made before runs had their own (NAME.DNA) has no stamp.
    std::string stem;
    std::optional<StampedName> stamped;
    std::time_t written = 0;  // when the copy was last written
    std::int64_t writtenNanoseconds = 0;  // the same, finer: for telling copies of one second apart
    // The gene as read back; nothing when the file cannot be read as one.
    std::optional<GeneRecord> gene;
    float lifeValue = 0;
};

// Every copy in the folder (of one stem only, when given), each scored, oldest written first.
std::vector<KeptRecoveryCopy> listRecoveryCopies(const std::filesystem::path& folder,
                                                 std::optional<std::string_view> stem = std::nullopt);

// The copy of the stem written last that reads as a gene; nothing when there is none.
std::optional<KeptRecoveryCopy> newestRecoveryCopy(const std::filesystem::path& folder,
                                                   std::string_view stem);

// The copy of the stem with the highest life value when it is higher than lifeValue (the
// latest written of equals); the copy at skip, the run's own, is passed over.
std::optional<KeptRecoveryCopy> betterRecoveryCopy(const std::filesystem::path& folder,
                                                   std::string_view stem, float lifeValue,
                                                   const std::filesystem::path& skip = {});

// Removes the stem's stamped copies beyond the newest keep (by the run's start), never one whose
// run is still going, and the lock files of runs that are gone.
void pruneRecoveryCopies(const std::filesystem::path& folder, std::string_view stem,
                         std::size_t keep = recoveryCopiesKept);

// The host's spelling of the gene's own name that its copies are named by: the part after the
// last "/", or "UNNAMED" when that gives no file name.
std::string recoveryStem(std::string_view shiftJisGeneName);

}  // namespace codon
