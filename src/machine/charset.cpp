// What the program's texts need of the charset whichever way it converts: its own texts, written
// in UTF-8 in the source and shown in Shift-JIS. The conversion itself is iconv's in the native
// program (charset_iconv.cpp) and the generated tables' in the page (charset_from_table.cpp).
#include "machine/charset.h"

#include <stdexcept>

namespace codon {

std::string sjis(std::string_view utf8Literal) {
    std::optional<std::string> converted = utf8ToShiftJis(utf8Literal);
    if (!converted) {
        throw std::logic_error("text has a character outside code page 932: " + std::string(utf8Literal));
    }
    return *converted;
}

}  // namespace codon
