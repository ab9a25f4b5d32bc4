// The contact sheet of a search's best lineages: each tile labelled with its lineage and start
// gene, under a header that says what the tiles are. The creatures are drawn on several threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/screen_image.h"

namespace codon {

struct SheetTile {
    std::int64_t number = 0;
    std::string start;  // the table's start field
    std::int32_t birthGeneration = 0;
    float lifeValue = 0.0f;
    std::string dna;
};

// tiles best first; tabled is the number of lineages in the table they were taken from, and
// shard the shard's "2 of 3" (empty for a whole search).
RgbImage searchSheet(const std::vector<SheetTile>& tiles, std::int64_t tabled, const std::string& shard,
                     int jobs);

// The header's two lines, for the tests: "best 8 of 12 lineages by life value" and the ranges
// of birth generation and life value the tiles show.
std::vector<std::string> searchSheetHeader(const std::vector<SheetTile>& tiles, std::int64_t tabled,
                                           const std::string& shard);

}  // namespace codon
