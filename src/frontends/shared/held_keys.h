// Keys held down: which of the keyboard's repeats the program gets, by where it asks for a key;
// the window and the page follow the same rule.
#pragma once

#include <string>

namespace codon {

// A key from the window or the page on its way to the program.
struct TypedKey {
    std::string bytes;  // one byte, or a double-byte character's two bytes
    bool repeat = false;  // sent again by the keyboard's auto-repeat while the key is held
};

enum class KeyContext {
    // The key step of a trial (pollKey): a command acts once however long its key is held.
    topLevel,
    // The menu and the line editor (waitKey): a held key types again, as in any text field.
    dialog,
};

// Whether the program gets this key here. Repeats of Enter and Esc never count: a held Esc
// opens the menu and leaves it open, a held Enter picks Save without answering the name for the
// user.
bool keyCounts(const TypedKey& key, KeyContext context);

}  // namespace codon
