// The program's charset conversion in the browser build, which has no iconv: the build-time
// tables stand in for it with the same results.
#include <stdexcept>

#include "machine/charset.h"
#include "frontends/web/charset_table.h"

namespace codon {

std::string shiftJisToUtf8(std::string_view shiftJis) { return charsetTable::shiftJisToUtf8(shiftJis); }

std::optional<std::string> utf8ToShiftJis(std::string_view utf8) { return charsetTable::utf8ToShiftJis(utf8); }

std::string sjis(std::string_view utf8Literal) {
    std::optional<std::string> converted = utf8ToShiftJis(utf8Literal);
    if (!converted) {
        throw std::logic_error("text has a character outside code page 932: " + std::string(utf8Literal));
    }
    return *converted;
}

}  // namespace codon
