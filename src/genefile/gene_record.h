// The gene record: the one individual a run evolves, and the limits its texts obey.
#pragma once

#include <cstdint>
#include <string>

namespace codon {

// Every text of the system is a byte string of at most this many bytes (Shift-JIS).
constexpr std::size_t maxTextLength = 32767;

struct GeneRecord {
    std::string geneName;  // from the DNA file's name, never from its contents
    std::string parentName;  // "GOD" when the file names none
    std::int32_t birthGeneration = 0;
    std::string dna;
};

}  // namespace codon
