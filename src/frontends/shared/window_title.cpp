// Composing the title in UTF-8, and the notices it shows for a while.
#include "frontends/shared/window_title.h"

namespace codon {

std::string windowTitle(const std::string& geneNameUtf8, const std::string& note, bool paused) {
    static const std::string dash = " \xE2\x80\x94 ";  // an em dash between spaces
    std::string title = "Codon Garden";
    if (!geneNameUtf8.empty()) title += dash + geneNameUtf8;
    if (!note.empty()) title += dash + note;
    if (paused) title += dash + "paused";
    return title;
}

void TitleNotice::show(std::string text, Clock::time_point now, Clock::duration length) {
    text_ = std::move(text);
    until_ = now + length;
}

std::string TitleNotice::current(Clock::time_point now) const {
    return now < until_ ? text_ : std::string();
}

}  // namespace codon
