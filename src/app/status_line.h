// The one line of progress a long command redraws on a terminal: clipped to the terminal's
// width, and taken back with an escape sequence only where the terminal understands one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace codon {

struct TerminalKind {
    bool escapes = true;  // false for TERM=dumb (or no TERM): blanks must do instead
    std::size_t columns = 0;  // 0 when the width is not known
};

// The terminal on the descriptor, as TERM and its window size say.
TerminalKind terminalOf(int descriptor);

// Whether a terminal of that TERM takes escape sequences: not when it is unset, empty or "dumb".
bool terminalTakesEscapes(const char* term);

class StatusLine {
public:
    StatusLine(std::FILE* out, TerminalKind terminal) : out_(out), terminal_(terminal) {}

    // Draws line over the one drawn before. A line as wide as the terminal or wider is cut one
    // column short, since a wrapped line could no longer be taken back by a carriage return.
    void show(std::string line);
    // Takes the line away, so that what follows stands alone.
    void clear();
    // Leaves the line where it stands and moves below it.
    void keep();

private:
    std::FILE* out_;
    TerminalKind terminal_;
    std::size_t shownWidth_ = 0;
    bool drawn_ = false;
};

}  // namespace codon
