// The captions found on the screen, written by nlohmann-json so that the page reads sound JSON.
#include "frontends/web/web_captions.h"

#include <nlohmann/json.hpp>

#include "frontends/shared/screen_captions.h"

namespace codon {

std::string placedCaptionsJson(const TextScreen& screen) {
    nlohmann::ordered_json captions = nlohmann::ordered_json::array();
    for (const PlacedCaption& caption : captionsFor(screen)) {
        captions.push_back(
            {{"row", caption.row}, {"column", caption.column}, {"english", caption.english}});
    }
    return captions.dump();
}

}  // namespace codon
