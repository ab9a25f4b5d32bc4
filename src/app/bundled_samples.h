// Where the genes that come with the program are, for the hint when the default gene is missing.
#pragma once

#include <filesystem>
#include <optional>

namespace codon {

// The installed samples folder: share/codon-garden/samples beside the program's own prefix
// (so that a package or a moved prefix is found), else the folder the build was configured to
// install into, when either exists.
std::optional<std::filesystem::path> bundledSamplesFolder();

// True when NUKL.DNA, the gene started when none is named, is in the current folder.
bool defaultGenePresent();

// Says on standard error where the bundled samples are and how to start one.
void tellWhereTheSamplesAre();

}  // namespace codon
