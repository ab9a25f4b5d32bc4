// The English captions of the Japanese screen: one table, for the window and (as JSON) for the
// page, of what each label, kind of mutation, menu item, prompt and failure message means, with
// where the screen shows it and where its caption goes, on a blank row beside it and clear of
// the creature's viewport (text columns 28 to 53, rows 2 to 15).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/text_screen.h"

namespace codon {

struct ScreenCaption {
    int row;  // where the Japanese text stands: its row and first column,
    int column;  // 0 for anywhere in the row
    std::string_view japaneseUtf8;
    int captionRow;  // where the English goes; a later caption at the same place
    int captionColumn;  // replaces an earlier one
    std::string_view english;
};

// Every caption, in the order they are tried.
const std::vector<ScreenCaption>& screenCaptions();

struct FailureCaption {
    int errorNumber;  // the N of "(ERR=N)"
    std::string_view english;
};
const std::vector<FailureCaption>& failureCaptions();

struct PlacedCaption {
    int row;
    int column;
    std::string english;
};

// The captions of what the screen shows now: those whose Japanese text stands where the table
// says, and the meaning of a failure message on it.
std::vector<PlacedCaption> captionsFor(const TextScreen& screen);

}  // namespace codon
