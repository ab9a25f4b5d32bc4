// The mutation operator: reseed from the counter and the text, draw a position and a kind, edit,
// show the kind's label.
#include "mutation/mutation.h"

#include <cmath>
#include <string_view>

#include "genefile/gene_record.h"
#include "machine/text_screen.h"

namespace codon {

namespace {

// The random letter is drawn from this order, not the alphabet's.
constexpr char letterTable[4] = {'A', 'G', 'T', 'C'};

// Shift-JIS: 挿入, 置換, 欠失, 重複, 欠落.
constexpr std::string_view labels[5] = {
    "\x91\x7D\x93\xFC", "\x92\x75\x8A\xB7", "\x8C\x87\x8E\xB8", "\x8F\x64\x95\xA1", "\x8C\x87\x97\x8E",
};

// floor(r * n) + 1 with the product rounded to binary32 first: the rounding can lift a product
// just below a whole number onto it, and the drawn position must follow the rounded value.
std::size_t drawOneBased(float r, float n) {
    const float product = r * n;
    return static_cast<std::size_t>(std::floor(product)) + 1;
}

DnaEdit duplicateOrLose(std::string& dna, MutationKind kind, std::size_t pos, std::string* removedBytes) {
    const std::size_t start = pos - 1;
    const std::string_view text(dna);
    const std::string_view piece = text.substr(start, 3);
    if (piece.empty()) return {};
    // The next occurrence must begin past the piece itself, so overlapping ones are skipped.
    const std::size_t next = text.find(piece, start + 3);
    if (next == std::string_view::npos) return {};
    const std::size_t stretch = next - start;
    if (kind == MutationKind::Loss) {
        if (removedBytes != nullptr) removedBytes->assign(text.substr(start, stretch));
        dna.erase(start, stretch);
        return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(stretch), 0, false};
    }
    if (dna.size() + stretch <= maxTextLength) {
        dna.insert(next, dna, start, stretch);
        // The copy follows the stretch it repeats.
        return {static_cast<std::uint32_t>(next), 0, static_cast<std::uint32_t>(stretch), true};
    }
    return {};
}

}  // namespace

std::string_view mutationLabel(MutationKind kind) { return labels[static_cast<int>(kind) - 1]; }

int mutationSeed(std::string_view dna, std::int32_t generationCounter) {
    // The difference wraps like the 32-bit counter it comes from; going through unsigned
    // arithmetic keeps a counter near the 32-bit limits free of overflow.
    const auto difference = static_cast<std::int32_t>(static_cast<std::uint32_t>(generationCounter) -
                                                      static_cast<std::uint32_t>(dna.size()));
    int sign = 1;
    if (dna.size() >= 2) {
        const char middle = dna[dna.size() / 2 - 1];
        if (middle == 'A' || middle == 'C') sign = -1;
    }
    return (difference % 32767) * sign;
}

DnaEdit editDna(std::string& dna, MutationKind kind, std::size_t pos, char letter,
                std::string* removedBytes) {
    if (removedBytes != nullptr) removedBytes->clear();
    if (pos == 0) return {};
    const std::size_t length = dna.size();
    switch (kind) {
    case MutationKind::Insertion:
        if (pos > length + 1 || length >= maxTextLength) return {};
        dna.insert(pos - 1, 1, letter);
        return {static_cast<std::uint32_t>(pos - 1), 0, 1, false};
    case MutationKind::Substitution:
        if (pos > length) return {};
        if (removedBytes != nullptr) removedBytes->assign(1, dna[pos - 1]);
        dna[pos - 1] = letter;
        return {static_cast<std::uint32_t>(pos - 1), 1, 1, false};
    case MutationKind::Deletion:
        if (pos > length) return {};
        if (removedBytes != nullptr) removedBytes->assign(1, dna[pos - 1]);
        dna.erase(pos - 1, 1);
        return {static_cast<std::uint32_t>(pos - 1), 1, 0, false};
    case MutationKind::Duplication:
    case MutationKind::Loss:
        if (pos > length) return {};
        return duplicateOrLose(dna, kind, pos, removedBytes);
    }
    return {};
}

std::size_t editSharedEnd(const DnaEdit& edit, std::size_t editedLength) {
    const std::size_t after = editedLength - edit.at - edit.inserted;
    return edit.repeatsBefore ? after + edit.inserted : after;
}

bool editChangedText(std::string_view edited, const DnaEdit& edit, std::string_view removedBytes) {
    if (edit.removed != edit.inserted) return true;
    return edited.substr(edit.at, edit.inserted) != removedBytes;
}

void undoDnaEdit(std::string& dna, const DnaEdit& edit, std::string_view removedBytes) {
    if (edit.removed == edit.inserted) {
        // A substitution: the letter goes back in its place, nothing moves.
        dna.replace(edit.at, edit.inserted, removedBytes);
        return;
    }
    if (edit.inserted != 0) dna.erase(edit.at, edit.inserted);
    if (edit.removed != 0) dna.insert(edit.at, removedBytes);
}

MutationKind applyMutation(std::string& dna, std::int32_t& generationCounter, RandomGenerator& random,
                           DnaEdit* edit, std::string* removedBytes) {
    random.reseedRandom(mutationSeed(dna, generationCounter));
    const std::size_t pos = drawOneBased(random.nextRandom(), static_cast<float>(dna.size()));
    const auto kind = static_cast<MutationKind>(drawOneBased(random.nextRandom(), 5.0f));
    char letter = 0;
    if (kind == MutationKind::Insertion || kind == MutationKind::Substitution) {
        // r * 4 is exact, so no rounding question arises here.
        letter = letterTable[static_cast<int>(random.nextRandom() * 4.0f)];
    }
    const DnaEdit made = editDna(dna, kind, pos, letter, removedBytes);
    if (edit != nullptr) *edit = made;
    generationCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(generationCounter) + 1u);
    return kind;
}

MutationKind mutateDna(std::string& dna, std::int32_t& generationCounter, RandomGenerator& random,
                       TextScreen& screen, DnaEdit* edit) {
    const MutationKind kind = applyMutation(dna, generationCounter, random, edit);
    // All labels are two double-byte characters wide, so each overwrites the last.
    screen.locateText(7, 71);
    screen.printText(mutationLabel(kind), true);
    return kind;
}

}  // namespace codon
