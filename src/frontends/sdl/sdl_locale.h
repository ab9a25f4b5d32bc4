// The character locale the window's toolkit needs before it starts.
#pragma once

namespace codon {

// Makes the C library's character type UTF-8: the user's own locale when it is UTF-8, else
// C.UTF-8. Xlib converts the window's title through it, and with the C locale that the program
// starts in a title beyond ASCII is garbled. Only LC_CTYPE changes: numbers are printed and
// read the same whatever the user's locale says. Returns false when no UTF-8 locale exists.
bool useUtf8CharacterLocale();

}  // namespace codon
