// The mutation operator: one reproducible random change of a DNA text per trial.
#pragma once

#include <cstddef>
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

// The number the generator is reseeded with before a mutation of dna: the counter minus the
// length (32-bit wrapping), remainder by 32767 towards zero, negated when the middle letter
// (position floor(L / 2)) is A or C. Texts under two letters have no middle letter and keep
// the sign.
int mutationSeed(std::string_view dna, std::int32_t generationCounter);

// The edit of one mutation at 1-based position pos; letter is used by Insertion and
// Substitution only. Positions past the end, an empty piece, a piece with no later occurrence
// or a result longer than maxTextLength leave dna unchanged.
void editDna(std::string& dna, MutationKind kind, std::size_t pos, char letter);

// Mutates dna once and advances generationCounter by one; returns the kind drawn. A mutation
// that would make the text longer than 32,767 bytes leaves it unchanged.
MutationKind applyMutation(std::string& dna, std::int32_t& generationCounter,
                           RandomGenerator& random);

// applyMutation, then the kind's label at row 7, column 71, with a line end.
MutationKind mutateDna(std::string& dna, std::int32_t& generationCounter, RandomGenerator& random,
                       TextScreen& screen);

}  // namespace codon
