// The English captions of what the screen shows now, as JSON for the page's caption layer.
#pragma once

#include <string>

#include "machine/text_screen.h"

namespace codon {

// [{"row", "column", "english"}, ...]: the shared table's captions found on the screen, each at
// the text cell (row and column from 1) where it starts, texts in UTF-8.
std::string placedCaptionsJson(const TextScreen& screen);

}  // namespace codon
