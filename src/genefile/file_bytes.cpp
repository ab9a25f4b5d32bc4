// Whole-file writes with the failure codes of the gene files.
#include "genefile/file_bytes.h"

#include "genefile/file_replacement.h"

namespace codon {

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    writeFileWhole(path, bytes);
}

}  // namespace codon
