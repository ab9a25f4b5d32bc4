// The program's charset conversion in the page, which has no iconv: the build-time tables stand
// in for it with the same results (the native program converts through iconv instead).
#include "machine/charset.h"
#include "machine/charset_table.h"

namespace codon {

std::string shiftJisToUtf8(std::string_view shiftJis) { return charsetTable::shiftJisToUtf8(shiftJis); }

std::optional<std::string> utf8ToShiftJis(std::string_view utf8) {
    return charsetTable::utf8ToShiftJis(utf8);
}

}  // namespace codon
