// The RND= line that Save as adds to a gene file: the generator's state right after the
// individual's acceptance, which `evolve --random-state FILE` reads back to repeat the run after
// it. The gene-file reading rule passes over the line as over any it does not know.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace codon {

// The state of the file's last RND= (or rnd=) line, its lines split as the gene-file reader
// splits them. None when the file holds no such line; throws std::runtime_error for a value
// that is not a whole number from 0 to 16777215.
std::optional<std::uint32_t> randomStateInGeneFile(std::string_view fileBytes);

// The same of the file at path. Throws FileFailure when it cannot be read.
std::optional<std::uint32_t> readRandomStateLine(const std::filesystem::path& path);

}  // namespace codon
