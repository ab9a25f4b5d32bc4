// Breeding by eye in the window: F3, the brood's keys and clicks passed on as requests, and the
// side area opened for a brood beside the screen and closed after it.
#include "frontends/sdl/sdl_window_state.h"

#include <SDL.h>

#include <string>

#include "lineage/run_requests.h"
#include "machine/keyboard.h"

namespace codon {

// F3, and while a brood is on show every key but the window's own: breeding's keys act, Esc
// leaves breeding for the menu, and the rest are dropped rather than held for later.
bool SdlFrontEnd::Impl::handleBreedingEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keysym& pressed = event.key.keysym;
        const bool repeat = event.key.repeat != 0;
        if (pressed.sym == SDLK_F3) {
            if (!repeat) choose(BreedChange{BreedChange::Kind::toggle, 0});
            return true;
        }
        if (!brood->onShow()) return false;
        if (isBreakKeyPress(pressed.sym, pressed.mod) ||
            windowCommandForKeyPress(pressed.sym, pressed.mod)) {
            return false;
        }
        if (pressed.sym == SDLK_ESCAPE) {
            // The menu is the program's: breeding ends (the brood's trials go back to the run as
            // if never shown) and the program takes the Esc at its next key step.
            if (!repeat) {
                choose(BreedChange{BreedChange::Kind::toggle, 0});
                link.pushKey(TypedKey{std::string(1, keycode::escape), false});
            }
            return true;
        }
        const bool moves = pressed.sym == SDLK_LEFT || pressed.sym == SDLK_RIGHT ||
                           pressed.sym == SDLK_UP || pressed.sym == SDLK_DOWN;
        if (!repeat || moves) brood->handleKey(pressed.sym);
        return true;
    }
    return event.type == SDL_TEXTINPUT && brood->onShow();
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
    case BreedChange::Kind::keep:
        options.requests->requestKeep(change.tile);
        break;
    case BreedChange::Kind::undo:
        options.requests->requestUndo(change.tile);
        break;
    }
    link.noteControlChanged();
}

// The window follows the brood as it comes: a brood beside the screen opens the side area if it
// was closed, and the side area opened for it closes when it goes over or ends.
void SdlFrontEnd::Impl::followBrood() {
    if (!brood) return;
    if (brood->refresh(renderer.get())) windowNeedsRedraw = true;
    if (!panel) return;
    const bool wantsSide = brood->onShow() && !brood->over();
    if (wantsSide && !panelShown) {
        showPanel(true);
        panelOpenedForBrood = true;
        windowNeedsRedraw = true;
    } else if (!wantsSide && panelOpenedForBrood) {
        showPanel(false);
        panelOpenedForBrood = false;
        windowNeedsRedraw = true;
    }
}

}  // namespace codon
