// Where a recovery copy's lineage comes from: the folder of the gene file its run began with and
// that gene's birth generation, kept beside the copy, so that a copy is offered only for its own
// folder and its trials are counted from where the lineage began.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace codon {

struct RecoveryOrigin {
    std::filesystem::path folder;  // absolute, as the run found it
    std::int32_t baseGeneration = 0;  // the birth generation of the gene the lineage began with
};

// The folder a gene file named so (relative to runFolder, or absolute) is in, made absolute with
// "." and ".." and the folder's links resolved, so that two ways of naming one folder agree.
std::filesystem::path geneFolderOf(const std::filesystem::path& runFolder,
                                   const std::filesystem::path& geneFile);

// The hidden file beside the copy that holds its origin: .NAME-STAMP-SEQ.origin.
std::filesystem::path recoveryOriginPath(const std::filesystem::path& copyPath);

// Written whole (FOLDER= and AGE= lines, the folder's control bytes and "%" as %HH). Throws
// FileFailure.
void writeRecoveryOrigin(const std::filesystem::path& copyPath, const RecoveryOrigin& origin);
// Nothing for a copy without one (made before copies had origins) or one that cannot be read.
std::optional<RecoveryOrigin> readRecoveryOrigin(const std::filesystem::path& copyPath);

}  // namespace codon
