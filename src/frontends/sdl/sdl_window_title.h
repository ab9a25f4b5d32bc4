// The window's title: the program's name, the gene's name, and the pace's news.
#pragma once

#include <string>

namespace codon {

// "Codon Garden — NAME", then " — " and paceNote when it is not empty, then " — paused" while
// paused. A gene saved under an empty name leaves only "Codon Garden" before the notes.
std::string windowTitle(const std::string& geneNameUtf8, const std::string& paceNote, bool paused);

}  // namespace codon
