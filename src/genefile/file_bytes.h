// Whole-file reads and writes for the batch tools, failing with the program's file messages.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace codon {

// Throws FileFailure: a missing file, a missing folder, refused access, a read error.
std::string readFileBytes(const std::filesystem::path& path);

// Creates or replaces the file with these bytes. Throws FileFailure.
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace codon
