// The mutation operator: one reproducible random change of a DNA text per trial.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mutation/random_generator.h"

namespace codon {

class TextScreen;

enum class MutationKind : int {
    Insertion = 1,
    Substitution = 2,
    Deletion = 3,
    Duplication = 4,
    Loss = 5,
};

// The kind's two-character Shift-JIS label, 4 bytes.
std::string_view mutationLabel(MutationKind kind);

// Mutates dna once and advances generationCounter by one; returns the kind drawn. A mutation
// that would make the text longer than 32,767 bytes leaves it unchanged.
MutationKind applyMutation(std::string& dna, std::int32_t& generationCounter,
                           RandomGenerator& random);

// applyMutation, then the kind's label at row 7, column 71, with a line end.
MutationKind mutateDna(std::string& dna, std::int32_t& generationCounter, RandomGenerator& random,
                       TextScreen& screen);

}  // namespace codon
