// Whole-file writes for the batch tools, failing with the program's file messages. (Files are
// read through regular_file.h, which refuses anything that is not a regular file.)
#pragma once

#include <filesystem>
#include <string_view>

namespace codon {

// Creates or replaces the file with these bytes, whole or not at all (writeFileWhole). Throws
// FileFailure; the old file is then as it was.
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace codon
