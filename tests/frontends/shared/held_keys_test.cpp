// Held keys, as the window and the page both pass them on: a command acts once however long its
// key is held, and only the menu and the name entry take the keyboard's repeats as typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/shared/held_keys.h"
#include "machine/keyboard.h"

namespace codon {
namespace {

TEST(HeldKeys, RepeatsActNeverAtTheKeyStepAndAsTypingInDialogs) {
    struct HeldCase {
        TypedKey key;
        bool atTopLevel, inDialog;
    };
    const std::string enter(1, keycode::enter), escape(1, keycode::escape),
        backspace(1, keycode::backspace);
    const std::vector<HeldCase> cases = {
        // First presses always count.
        {{"K", false}, true, true},
        {{escape, false}, true, true},
        {{enter, false}, true, true},
        // A held command acts once.
        {{"K", true}, false, true},
        {{"k", true}, false, true},
        {{" ", true}, false, true},
        {{"A", true}, false, true},
        {{"\x88\xE2", true}, false, true},  // 遺, held in the name entry
        {{backspace, true}, false, true},
        {{std::string(1, keycode::right), true}, false, true},
        // Held Esc or Enter never opens and shuts a dialog, nor answers it.
        {{escape, true}, false, false},
        {{enter, true}, false, false},
    };
    for (const HeldCase& c : cases) {
        const std::string what = (c.key.repeat ? "repeat of " : "press of ") +
                                 std::to_string(int(c.key.bytes[0]));
        EXPECT_EQ(keyCounts(c.key, KeyContext::topLevel), c.atTopLevel) << what;
        EXPECT_EQ(keyCounts(c.key, KeyContext::dialog), c.inDialog) << what;
    }
}

}  // namespace
}  // namespace codon
