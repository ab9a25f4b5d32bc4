// The DNA file format: the reader that fills the gene record at start-up and the writer used by
// Save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "genefile/gene_record.h"

namespace codon {

// Reads a DNA file's bytes into the record: parentName := "GOD", birthGeneration := 0, then
// every MOM=/AGE=/DNA= line (or lower-case key); dna keeps its value unless a DNA line is
// present; geneName is not touched. Throws FileFailure: endOfFile for a file with no data,
// overflow for an AGE outside 32 bits, textTooLong for a value over 32,767 bytes.
void loadGeneFile(std::string_view fileBytes, GeneRecord& record);

// Opens the file at path, reads it whole and loads it. Throws FileFailure.
void readGeneFile(const std::filesystem::path& path, GeneRecord& record);

// The three lines AGE=, MOM=, DNA= with CR LF.
std::string geneFileBytes(std::int32_t birthGeneration, std::string_view parentName,
                          std::string_view dna);

// Writes the three lines to a temporary file beside path and renames it over path only when
// complete, so a failed write never damages an existing file. Throws FileFailure.
void writeGeneFile(const std::filesystem::path& path, std::int32_t birthGeneration,
                   std::string_view parentName, std::string_view dna);

// The AGE value read as a number and brought to the nearest whole number, ties to even.
// Throws FileFailure(overflow) outside the 32-bit range.
std::int32_t readAgeValue(std::string_view value);

}  // namespace codon
