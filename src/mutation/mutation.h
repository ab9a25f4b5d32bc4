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

// Where an edit changed a text, so that whoever keeps both texts need not compare them: the new
// text is the former one's first `at` bytes, then `inserted` bytes of its own, then the former
// text from at + removed on. An edit that left the text as it was removes and inserts nothing,
// except a substitution by the same letter, which replaces one letter by itself.
struct DnaEdit {
    // Texts stay under maxTextLength, so 32 bits hold every place; a trial result carries one.
    std::uint32_t at = 0;
    std::uint32_t removed = 0;
    std::uint32_t inserted = 0;
    // The inserted bytes are the `inserted` bytes just before `at` (a duplication's copy).
    bool repeatsBefore = false;

    bool operator==(const DnaEdit&) const = default;
};

// The edit of one mutation at 1-based position pos; letter is used by Insertion and
// Substitution only. Positions past the end, an empty piece, a piece with no later occurrence
// or a result longer than maxTextLength leave dna unchanged. Returns where it changed dna.
// With removedBytes, that takes the bytes the edit took out, so that undoDnaEdit can put them
// back.
DnaEdit editDna(std::string& dna, MutationKind kind, std::size_t pos, char letter,
                std::string* removedBytes = nullptr);

// The letters the edited text, editedLength long, shares at its end with the one before: those
// after the edit, and for a repeat the stretch it repeats as well (the copy then stands where
// the stretch stood, and the stretch where the copy is said to be). The shared start is at.
std::size_t editSharedEnd(const DnaEdit& edit, std::size_t editedLength);

// Whether the edited text differs from the one before: every edit that removes or inserts
// changes it except a substitution by the letter that stood there.
bool editChangedText(std::string_view edited, const DnaEdit& edit, std::string_view removedBytes);

// Makes dna again the text it was before edit, given the bytes the edit took out.
void undoDnaEdit(std::string& dna, const DnaEdit& edit, std::string_view removedBytes);

// Mutates dna once and advances generationCounter by one; returns the kind drawn. A mutation
// that would make the text longer than 32,767 bytes leaves it unchanged. With edit, tells
// where the text was changed; with removedBytes, what it took out (see editDna).
MutationKind applyMutation(std::string& dna, std::int32_t& generationCounter, RandomGenerator& random,
                           DnaEdit* edit = nullptr, std::string* removedBytes = nullptr);

// applyMutation, then the kind's label at row 7, column 71, with a line end.
MutationKind mutateDna(std::string& dna, std::int32_t& generationCounter, RandomGenerator& random,
                       TextScreen& screen, DnaEdit* edit = nullptr);

}  // namespace codon
