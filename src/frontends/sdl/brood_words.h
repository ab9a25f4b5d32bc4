// What the brood says of a tile in English (its life value beside the reference's, its kind of
// mutation) and where the keyboard's cursor goes among the tiles.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mutation/mutation.h"

namespace codon {

// "6226, the same as the reference", "6300, 74 above the reference", "0: the drawing touches the
// edge". reachesBorder tells why a value is 0: a drawing that keeps off the edge can score 0 too.
std::string lifeValueInWords(float lifeValue, float referenceLifeValue, bool reachesBorder);

// "an insertion", "a substitution", ...; a mutation that left the text as it was says so.
std::string_view mutationInWords(MutationKind kind, bool dnaChanged);

enum class TileMove { left, right, up, down };

// The tile the cursor goes to from tile at in a grid of count tiles, columns wide, filled row by
// row. It stops at the grid's sides and never lands beyond the last tile.
std::size_t movedTileCursor(std::size_t at, std::size_t count, std::size_t columns, TileMove move);

}  // namespace codon
