// What the interactive command offers of the recovery copies: --list-recovery's table and the
// copy --resume starts from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recovery/recovery_origin.h"

namespace codon {

// Prints, per copy, its number (for --resume), gene, when last written, life value, trials since
// its lineage's gene, length and the folder it was made from, then the file; of the gene whose
// Shift-JIS name is given or of every gene. Control bytes in names are shown escaped. Returns
// the exit status.
int printRecoveryCopies(const std::optional<std::string>& shiftJisGeneName);

struct ResumedCopy {
    std::filesystem::path path;
    // The command text the run is to take, naming the gene: the copy's own gene when it was
    // chosen by its number or file name.
    std::string commandText;
    std::optional<RecoveryOrigin> origin;
};

// The copy that --resume starts from, said on standard error; nothing (with the reason said)
// when there is none. names are the words as given: one that is a copy's file name or its
// number takes that copy; otherwise the gene named by commandText (found from runFolder) starts
// from its best copy made from that gene's folder: the highest life value, the latest of equals.
std::optional<ResumedCopy> copyToResume(const std::vector<std::string>& names,
                                        const std::string& commandText,
                                        const std::filesystem::path& runFolder);

}  // namespace codon
