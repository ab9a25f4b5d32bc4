// Choosing a UTF-8 character locale for the window.
#include "frontends/sdl/sdl_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <initializer_list>

namespace codon {

namespace {
// Tries the user's locale, then two fixed names, keeping the first whose codeset, once set, is
// UTF-8.
bool charactersAreUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}
}  // namespace

bool useUtf8CharacterLocale() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && charactersAreUtf8()) return true;
    for (const char* name : {"C.UTF-8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && charactersAreUtf8()) return true;
    }
    // A locale that was set but proved not to be UTF-8 is still in force here.
    std::setlocale(LC_CTYPE, "C");
    return false;
}

}  // namespace codon
