// Tests of the five edits at a given position, including the ends of the text and the length cap.
#include "mutation/mutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "genefile/gene_record.h"

namespace codon {
namespace {

// One table of before-and-after texts drives three tests, which look in turn at the text editDna
// leaves, the DnaEdit it returns and the removed bytes it hands back through its last argument.
// Each of them edits a fresh copy of the former text in place, so no row depends on another. The
// returned edit is first used to rebuild the new text from the former one, then, with the removed
// bytes, to go back again. A fourth test builds its own cases around maxTextLength and compares
// lengths instead of spelled-out results.
struct EditCase {
    const char* what;
    std::string before;
    MutationKind kind;
    // Counts from 1, unlike the at of a DnaEdit, which the tests use as a string index from 0.
    std::size_t pos;
    // Stays 0 in the rows for deletion, duplication and loss, whose results do not depend on a
    // letter.
    char letter;
    std::string after;
};

constexpr auto insertion = MutationKind::Insertion;
constexpr auto substitution = MutationKind::Substitution;
constexpr auto deletion = MutationKind::Deletion;
constexpr auto duplication = MutationKind::Duplication;
constexpr auto loss = MutationKind::Loss;

// Duplication and loss look for the three letters at pos again, from pos + 3 on. In CATGGATGC at 2
// the piece ATG recurs at 6, so the stretch ATGG is doubled or dropped. The second piece must fit
// as well: with nine letters, position 4 leaves 7 to 9 for it, while position 5 would need a tenth
// letter and the text stays as it was.
std::vector<EditCase> editCases() {
    return {
        {"insertion at 1 goes first", "GATTACA", insertion, 1, 'C', "CGATTACA"},
        {"insertion at L stands before the last letter", "GATTACA", insertion, 7, 'G', "GATTACGA"},
        {"insertion in the middle", "GATTACA", insertion, 4, 'A', "GATATACA"},
        {"insertion into the empty text", "", insertion, 1, 'T', "T"},
        {"insertion into one letter", "G", insertion, 1, 'A', "AG"},
        {"insertion far past the end", "GA", insertion, 4, 'C', "GA"},
        {"substitution at 1", "GATTACA", substitution, 1, 'T', "TATTACA"},
        {"substitution at L", "GATTACA", substitution, 7, 'G', "GATTACG"},
        {"substitution by the same letter", "GATTACA", substitution, 3, 'T', "GATTACA"},
        {"substitution of the one letter", "G", substitution, 1, 'C', "C"},
        {"substitution past the end", "", substitution, 1, 'A', ""},
        {"deletion at 1", "GATTACA", deletion, 1, 0, "ATTACA"},
        {"deletion at L", "GATTACA", deletion, 7, 0, "GATTAC"},
        {"deletion of the one letter", "G", deletion, 1, 0, ""},
        {"deletion past the end", "", deletion, 1, 0, ""},
        {"duplication up to the next ATG", "CATGGATGC", duplication, 2, 0, "CATGGATGGATGC"},
        {"loss up to the next ATG", "CATGGATGC", loss, 2, 0, "CATGC"},
        {"duplication skips overlapping pieces", "AAAAAA", duplication, 1, 0, "AAAAAAAAA"},
        {"loss skips overlapping pieces", "AAAAAA", loss, 1, 0, "AAA"},
        {"duplication from the first letter", "ATGCCATG", duplication, 1, 0, "ATGCCATGCCATG"},
        {"loss from the first letter", "ATGCCATG", loss, 1, 0, "ATG"},
        {"duplication at L-5 still finds room", "AAAAAAAAA", duplication, 4, 0, "AAAAAAAAAAAA"},
        {"duplication at L-4 has no room", "AAAAAAAAA", duplication, 5, 0, "AAAAAAAAA"},
        {"loss at L-4 has no room", "AAAAAAAAA", loss, 5, 0, "AAAAAAAAA"},
        {"duplication of a two-letter piece", "ACGTAC", duplication, 5, 0, "ACGTAC"},
        {"loss of a one-letter piece", "ACGTAC", loss, 6, 0, "ACGTAC"},
        {"an earlier occurrence does not count", "ACGTTACG", duplication, 6, 0, "ACGTTACG"},
        {"no second occurrence", "CATGGTTGC", duplication, 2, 0, "CATGGTTGC"},
        {"the search is case-sensitive", "ACGacgACG", duplication, 1, 0, "ACGacgACGacgACG"},
        {"duplication of the empty text", "", duplication, 1, 0, ""},
        {"loss of one letter", "G", loss, 1, 0, "G"},
        {"position 0 changes nothing", "GATTACA", deletion, 0, 0, "GATTACA"},
    };
}

TEST(EditDna, AppliesEachKindAtItsPosition) {
    for (const EditCase& c : editCases()) {
        std::string dna = c.before;
        editDna(dna, c.kind, c.pos, c.letter);
        EXPECT_EQ(dna, c.after) << c.what;
    }
}

// The edit told back is what a history keeps instead of comparing the texts, so it must make
// the new text from the former one exactly, and a copy said to repeat must really repeat.
TEST(EditDna, TellsWhereItChangedTheText) {
    for (const EditCase& c : editCases()) {
        std::string dna = c.before;
        const DnaEdit edit = editDna(dna, c.kind, c.pos, c.letter);
        // These bounds come first because substr throws when its start lies past the end. A failed
        // ASSERT also leaves the whole test, so later rows are then not run.
        ASSERT_LE(edit.at + edit.removed, c.before.size()) << c.what;
        ASSERT_LE(edit.at + edit.inserted, dna.size()) << c.what;
        // Insertion of A at 4 in GATTACA, told as at 3, removed 0, inserted 1, gives GAT + A +
        // TACA.
        const std::string rebuilt = c.before.substr(0, edit.at) + dna.substr(edit.at, edit.inserted) +
                                    c.before.substr(edit.at + edit.removed);
        EXPECT_EQ(rebuilt, dna) << c.what;
        if (edit.repeatsBefore) {
            // Keeps the start computed below from going under zero. For CATGGATGC doubled at 2, an
            // edit at 5 with 4 inserted compares ATGG with the four letters from index 1 of the
            // former text.
            ASSERT_GE(edit.at, edit.inserted) << c.what;
            EXPECT_EQ(dna.substr(edit.at, edit.inserted),
                      c.before.substr(edit.at - edit.inserted, edit.inserted))
                << c.what;
        }
        // Rows without room or without a second occurrence leave the text alone, so no repeat is
        // demanded of them.
        if (c.kind == duplication && dna != c.before) {
            EXPECT_TRUE(edit.repeatsBefore) << c.what;
        }
        // The shared end told is shared indeed, and covers the letters after the edit.
        const std::size_t sharedEnd = editSharedEnd(edit, dna.size());
        ASSERT_LE(sharedEnd, std::min(dna.size(), c.before.size())) << c.what;
        // A lower bound, since a repeat can share more: CATGGATGGATGC has 4 letters after an edit
        // at 5 with 4 inserted, yet its last 8 letters equal those of CATGGATGC.
        EXPECT_GE(sharedEnd, dna.size() - edit.at - edit.inserted) << c.what;
        EXPECT_EQ(dna.substr(dna.size() - sharedEnd), c.before.substr(c.before.size() - sharedEnd))
            << c.what;
        // Only a substitution by the same letter describes a change that changed nothing.
        if (dna == c.before && c.kind != substitution) {
            EXPECT_EQ(edit, DnaEdit{}) << c.what;
        }
    }
}

// evolve edits the reference's own text into the mutant and back: the bytes kept must undo
// every edit exactly, and whether the text changed must be told without the former text.
TEST(EditDna, KeepsWhatItRemovedSoThatTheEditCanBeUndone) {
    for (const EditCase& c : editCases()) {
        std::string dna = c.before;
        // Starts out filled so that an edit which appends to the string, or leaves it untouched
        // when nothing is removed, fails the comparison below.
        std::string removed = "left over from an earlier edit";
        const DnaEdit edit = editDna(dna, c.kind, c.pos, c.letter, &removed);
        EXPECT_EQ(removed, c.before.substr(std::min<std::size_t>(edit.at, c.before.size()), edit.removed))
            << c.what;
        // Has to run before the undo, as it is given the edited text. Substituting T by T is the
        // telling row: one letter is replaced, yet the answer must be false.
        EXPECT_EQ(editChangedText(dna, edit, removed), dna != c.before) << c.what;
        undoDnaEdit(dna, edit, removed);
        EXPECT_EQ(dna, c.before) << c.what;
    }
}

TEST(EditDna, NeverGrowsATextPastTheLengthCap) {
    const std::string full(maxTextLength, 'T');
    const std::string oneShort(maxTextLength - 1, 'T');
    // Piece ACG at 1, next at 6: a duplication adds five letters.
    const auto withRepeat = [](std::size_t length) { return "ACGTTACG" + std::string(length - 8, 'T'); };
    // Position 1 and the letter A are the same for all cases, so a case holds just the text, the
    // kind and the length to expect.
    struct CapCase {
        const char* what;
        std::string before;
        MutationKind kind;
        std::size_t expectedLength;
    };
    // An edit that would pass the cap is refused whole, not cut short: from maxTextLength - 4,
    // five more letters would end one over, so the length stays at maxTextLength - 4.
    const std::vector<CapCase> cases = {
        {"insertion into a full text", full, insertion, maxTextLength},
        {"insertion filling the last byte", oneShort, insertion, maxTextLength},
        {"duplication reaching the cap exactly", withRepeat(maxTextLength - 5), duplication, maxTextLength},
        {"duplication one past the cap", withRepeat(maxTextLength - 4), duplication, maxTextLength - 4},
        {"loss from a full text still shortens", withRepeat(maxTextLength), loss, maxTextLength - 5},
        {"deletion from a full text", full, deletion, maxTextLength - 1},
    };
    for (const CapCase& c : cases) {
        std::string dna = c.before;
        const DnaEdit edit = editDna(dna, c.kind, 1, 'A');
        EXPECT_EQ(dna.size(), c.expectedLength) << c.what;
        // Ties the returned edit to the real change in length; a refused edit must therefore
        // report as many letters inserted as removed.
        EXPECT_EQ(dna.size(), c.before.size() - edit.removed + edit.inserted) << c.what;
        // Length alone would miss an insertion that pushed the last letter out of a full text. The
        // inserted A differs from the T filling, so such a shift shows up here.
        if (dna.size() == c.before.size()) {
            EXPECT_EQ(dna, c.before) << c.what;
        }
    }
}

}  // namespace
}  // namespace codon
