// The title's passing notice.
#include "frontends/sdl/title_notice.h"

namespace codon {

// Text and deadline change together under the mutex, so a reader never pairs one notice's text
// with another's end time.
void WindowNotice::show(std::string text, Clock::duration length) {
    const std::lock_guard lock(mutex_);
    text_ = std::move(text);
    until_ = Clock::now() + length;
}

std::string WindowNotice::current(Clock::time_point now) const {
    const std::lock_guard lock(mutex_);
    return now < until_ ? text_ : std::string();
}

}  // namespace codon
