// The run's insight as the page's panel reads it: one JSON object.
#pragma once

#include <string>

#include "insight/run_insight.h"

namespace codon {

// {"gene", "recording", "trials", "acceptances", "kinds": [{"label", "tried", "accepted"}],
// "reference": {"generation", "lifeValue", "length"}, "series": [[generation, lifeValue,
// length], ...]}; texts in UTF-8, numbers as JSON numbers.
std::string insightJson(const InsightSnapshot& snapshot);

}  // namespace codon
