// The save dialog: asks for a name on row 24, writes the reference to NAME.DNA and renames the
// reference in memory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "genefile/gene_record.h"

namespace codon {

class TextScreen;
class KeySource;

// "  名前を入力 FN =           ", 28 bytes, shown at row 24 from column 27.
const std::string& savePrompt();

// The gene name an answer gives: its first 8 bytes (7 when the eighth is the first half of a
// double-byte character), cut before the first "."; the case is kept as typed. Nothing for an
// empty answer, which saves nothing.
std::optional<std::string> savedGeneName(std::string_view answer);

// Runs the dialog; false when the answer was empty and nothing was saved. An answer with a comma
// is asked for again on rows 24 and 25, the rest of the screen untouched. On success the file
// NAME.DNA in folder holds the reference under its former gene name as parent, and the record
// and both panels carry the new names. Throws FileFailure when the file cannot be written; the
// record then keeps its names.
// A file that the save replaces is kept in replacedFolder first, when one is given; saved then
// tells which file was written (or was to be, when the write fails) and where the old one is kept.
struct SavedGeneFile {
    std::filesystem::path file;
    std::optional<std::filesystem::path> keptOld;
};
bool saveGene(TextScreen& screen, KeySource& keys, GeneRecord& record, const std::filesystem::path& folder,
              const std::optional<std::filesystem::path>& replacedFolder = std::nullopt,
              SavedGeneFile* saved = nullptr);

}  // namespace codon
