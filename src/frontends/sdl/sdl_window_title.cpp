// Composing the window's title in UTF-8.
#include "frontends/sdl/sdl_window_title.h"

namespace codon {

std::string windowTitle(const std::string& geneNameUtf8, const std::string& paceNote, bool paused) {
    static const std::string dash = " \xE2\x80\x94 ";  // an em dash between spaces
    std::string title = "Codon Garden";
    if (!geneNameUtf8.empty()) title += dash + geneNameUtf8;
    if (!paceNote.empty()) title += dash + paceNote;
    if (paused) title += dash + "paused";
    return title;
}

}  // namespace codon
