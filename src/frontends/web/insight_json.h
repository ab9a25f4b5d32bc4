// The run's insight as the page's panel reads it: one JSON object, and one for an individual
// of the lineage.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "insight/run_insight.h"
#include "lifevalue/life_value_terms.h"
#include "lineage/lineage_history.h"

namespace codon {

// What the page's panel adds to the snapshot: the terms of the reference and of the mutant
// shown, and how far the lineage reaches.
struct InsightExtras {
    std::optional<LifeValueTerms> referenceTerms;
    std::optional<LifeValueTerms> mutantTerms;  // only with snapshot.mutantKnown
    std::size_t lineageSize = 0;
    std::size_t lineageCurrent = 0;
};

// {"gene", "recording", "trials", "acceptances", "kinds": [{"label", "tried", "accepted"}],
// "reference": {"generation", "lifeValue", "length"[, "terms"]}, "mutant": null or the same,
// "lineage": {"size", "current"}, "series": [[generation, lifeValue, length], ...]}; "terms" is
// {"block", "symmetry", "border"}. Texts in UTF-8, numbers as JSON numbers.
std::string insightJson(const InsightSnapshot& snapshot, const InsightExtras& extras = {});

// One individual of the lineage: {"index", "parent", "generation", "lifeValue", "length",
// "randomState", "picked", "dna", "terms"}; the DNA as its ASCII letters, picked true for one
// picked by hand from a brood.
std::string individualJson(std::size_t index, std::size_t parent, const HistoryEntry& entry,
                           const std::string& dna, const LifeValueTerms& terms);

}  // namespace codon
