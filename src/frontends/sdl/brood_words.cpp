// The brood's words for a tile, and the keyboard's cursor among the tiles.
#include "frontends/sdl/brood_words.h"

#include <cmath>
#include <cstdio>

namespace codon {

// Turns a tile's figures into display text and steps the cursor through the grid, each function
// working from its arguments alone with no shared state.
std::string lifeValueInWords(float lifeValue, float referenceLifeValue, bool reachesBorder) {
    if (reachesBorder) return "0: the drawing touches the edge";
    // Life values are whole numbers held in binary32; printed as such, as the screen prints them.
    const double value = static_cast<double>(lifeValue);
    const double difference = value - static_cast<double>(referenceLifeValue);
    char text[96];
    if (difference == 0.0) {
        std::snprintf(text, sizeof text, "%.0f, the same as the reference", value);
    } else {
        // The sign goes into the word, so fabs keeps it out of the number: 6150 against 6226 reads
        // "6150, 76 below the reference".
        std::snprintf(text, sizeof text, "%.0f, %.0f %s the reference", value, std::fabs(difference),
                      difference > 0.0 ? "above" : "below");
    }
    return text;
}

std::string_view mutationInWords(MutationKind kind, bool dnaChanged) {
    if (!dnaChanged) return "a mutation that left the DNA as it was";
    switch (kind) {
    case MutationKind::Insertion:
        return "an insertion";
    case MutationKind::Substitution:
        return "a substitution";
    case MutationKind::Deletion:
        return "a deletion";
    case MutationKind::Duplication:
        return "a duplication";
    case MutationKind::Loss:
        return "a loss";
    }
    return "a mutation";
}

std::size_t movedTileCursor(std::size_t at, std::size_t count, std::size_t columns, TileMove move) {
    // Keeps count - 1 from wrapping round and the remainder from dividing by zero.
    if (count == 0 || columns == 0) return 0;
    // A cursor left from a larger brood is pulled in first: 8 among 6 tiles becomes 5.
    if (at >= count) at = count - 1;
    const std::size_t column = at % columns;
    switch (move) {
    case TileMove::left:
        return column > 0 ? at - 1 : at;
    case TileMove::right:
        // The first test stops a wrap into the next row, the second a step past a short last row.
        return column + 1 < columns && at + 1 < count ? at + 1 : at;
    case TileMove::up:
        return at >= columns ? at - columns : at;
    case TileMove::down:
        // With 7 tiles in 3 columns, down from 4 stays, since 7 is no tile.
        return at + columns < count ? at + columns : at;
    }
    return at;
}

}  // namespace codon
