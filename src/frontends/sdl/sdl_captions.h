// The English captions (F4) drawn in the window's own layer over the emulated screen: never in
// the screen's pixels, so screenshots and dumps stay as they are.
#pragma once

#include <SDL.h>

#include "frontends/sdl/sdl_handles.h"

#include <string>
#include <vector>

#include "machine/text_screen.h"

namespace codon {

class SdlCaptionLayer {
public:
    explicit SdlCaptionLayer(SDL_Renderer* renderer) : renderer_(renderer) {}
    SdlCaptionLayer(const SdlCaptionLayer&) = delete;
    SdlCaptionLayer& operator=(const SdlCaptionLayer&) = delete;

    // Draws the captions of what screen shows over the screen's place in the window, scaled as
    // the screen is; the texture is made again only when the captions change.
    void draw(const TextScreen& screen, const SDL_Rect& screenPlace);
    // Draws a note in English at the screen's foot, broken into lines that fit, in the
    // captions' boxes; ASCII only, as the screen's font holds it.
    void drawNote(const std::string& english, const SDL_Rect& screenPlace);

private:
    SDL_Renderer* renderer_;
    SdlTexture texture_;
    std::string drawnKey_;
    SdlTexture noteTexture_;
    std::string drawnNote_;
};

}  // namespace codon
