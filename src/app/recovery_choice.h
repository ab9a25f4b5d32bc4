// What the interactive command offers of the recovery copies: --list-recovery's table and the
// copy --resume starts from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace codon {

// Prints one line per copy (gene, when last written, life value, length, file), of the gene
// whose Shift-JIS name is given or of every gene. Returns the exit status.
int printRecoveryCopies(const std::optional<std::string>& shiftJisGeneName);

// The copy of the gene written last, said on standard error; nothing (with the reason said)
// when there is none.
std::optional<std::filesystem::path> copyToResume(const std::string& shiftJisGeneName);

}  // namespace codon
