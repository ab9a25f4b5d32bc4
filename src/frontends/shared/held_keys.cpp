// The rule for the keyboard's repeats.
#include "frontends/shared/held_keys.h"

#include "machine/keyboard.h"

namespace codon {

bool keyCounts(const TypedKey& key, KeyContext context) {
    if (!key.repeat) return true;
    if (context == KeyContext::topLevel) return false;
    // The size test keeps an empty key from being indexed and a double-byte character's first byte
    // from being taken for Enter or Esc.
    const bool endsADialog = key.bytes.size() == 1 &&
                             (key.bytes[0] == keycode::enter || key.bytes[0] == keycode::escape);
    return !endsADialog;
}

}  // namespace codon
