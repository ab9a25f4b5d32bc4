// Breeding by eye in the window: F3, the brood's keys and clicks passed on as requests, and the
// side area opened for a brood and closed after it.
#include "frontends/sdl/sdl_window_state.h"

#include <SDL.h>

#include "lineage/run_requests.h"

namespace codon {

// F3, and while a brood is on show its keys 1 to 9 and R with the text they type: breeding's,
// never the program's.
bool SdlFrontEnd::Impl::handleBreedingEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_F3) {
            if (event.key.repeat == 0) choose(BreedChange{BreedChange::Kind::toggle, 0});
            return true;
        }
        if (!brood->onShow()) return false;
        const bool breedingKey = (key >= SDLK_1 && key <= SDLK_9) || key == SDLK_r;
        if (breedingKey && event.key.repeat == 0) brood->handleKey(key);
        return breedingKey;
    }
    return event.type == SDL_TEXTINPUT && brood->onShow() && BroodView::isBreedingText(event.text.text);
}

void SdlFrontEnd::Impl::choose(BreedChange change) {
    switch (change.kind) {
    case BreedChange::Kind::toggle:
        options.requests->requestBreeding();
        breedingAsked.store(true, std::memory_order_release);
        break;
    case BreedChange::Kind::pick:
        options.requests->requestPick(change.tile);
        break;
    case BreedChange::Kind::another:
        options.requests->requestAnotherBrood();
        break;
    }
    link.noteControlChanged();
}

// The side area shows a brood as it comes, opened for it if it was closed.
void SdlFrontEnd::Impl::followBrood() {
    if (!brood || !brood->refresh(renderer.get())) return;
    windowNeedsRedraw = true;
    if (!panel) return;
    if (brood->onShow() && !panelShown) {
        showPanel(true);
        panelOpenedForBrood = true;
    } else if (!brood->onShow() && panelOpenedForBrood) {
        showPanel(false);
        panelOpenedForBrood = false;
    }
}

}  // namespace codon
