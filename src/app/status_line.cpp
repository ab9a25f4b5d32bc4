// Drawing, clipping and clearing the progress line, with or without escape sequences.
#include "app/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "batch/progress_line.h"

namespace codon {

// Takes the value of TERM as getenv gives it: a null pointer (not set), an empty value and "dumb"
// all mean no escape sequences.
bool terminalTakesEscapes(const char* term) {
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

TerminalKind terminalOf(int descriptor) {
    TerminalKind terminal;
    terminal.escapes = terminalTakesEscapes(std::getenv("TERM"));
    winsize size{};
    // The call fails when the descriptor is no terminal, such as a pipe; columns then keeps its
    // default.
    if (::ioctl(descriptor, TIOCGWINSZ, &size) == 0) terminal.columns = size.ws_col;
    return terminal;
}

void StatusLine::show(std::string line) {
    // The cap of 1 << 20 keeps the width within int for the cast.
    line = clippedToColumns(std::move(line),
                            static_cast<int>(std::min<std::size_t>(terminal_.columns, 1 << 20)));
    std::string drawn = "\r" + line;
    if (terminal_.escapes) {
        drawn += "\x1b[K";
    } else if (line.size() < shownWidth_) {
        // No erase-line sequence: blanks over what the longer line before left.
        drawn.append(shownWidth_ - line.size(), ' ');
    }
    std::fputs(drawn.c_str(), out_);
    std::fflush(out_);
    // Remembered for the next call: after 40 bytes, a line of 30 gets 10 blanks when there are no
    // escapes.
    shownWidth_ = line.size();
    drawn_ = true;
}

void StatusLine::clear() {
    if (!drawn_) return;
    if (terminal_.escapes) {
        std::fputs("\r\x1b[K", out_);
    } else {
        std::fputs(("\r" + std::string(shownWidth_, ' ') + "\r").c_str(), out_);
    }
    std::fflush(out_);
    shownWidth_ = 0;
    drawn_ = false;
}

// Ends the line with a line feed, so it stays on screen and the next output starts below it.
void StatusLine::keep() {
    if (!drawn_) return;
    std::fputs("\n", out_);
    std::fflush(out_);
    shownWidth_ = 0;
    drawn_ = false;
}

}  // namespace codon
