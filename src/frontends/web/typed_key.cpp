// Keys from the page in the program's code page.
#include "frontends/web/typed_key.h"

#include "machine/charset.h"

namespace codon {

std::optional<std::string> keyForTypedText(const std::string& utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto first = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 1 && first == 0x7F) return std::nullopt;
    if (utf8.size() == 1 && first < 0x20) return utf8;
    std::optional<std::string> shiftJis = utf8ToShiftJis(utf8);
    if (!shiftJis || shiftJis->empty() || shiftJis->size() > 2) return std::nullopt;
    return shiftJis;
}

}  // namespace codon
