// The window made once, with the flags its renderer needs, and its renderer.
#include "frontends/sdl/sdl_window_creation.h"

#include <stdexcept>
#include <string>

namespace codon {

WindowWithRenderer createHiddenWindowWithRenderer(const char* title, int x, int y, int width, int height,
                                                  bool fullScreen) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    WindowWithRenderer made;
    // OpenGL first: SDL's first choice of renderer draws with it, and even its software renderer
    // shows its pictures through an OpenGL texture where it can.
    made.window = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
    if (made.window) {
        made.renderer = SDL_CreateRenderer(made.window, -1, 0);
        if (made.renderer) return made;
        SDL_DestroyWindow(made.window);
    }
    // A system without OpenGL: a plain window, drawn by whatever renderer SDL still has.
    made.window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!made.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    made.renderer = SDL_CreateRenderer(made.window, -1, 0);
    if (!made.renderer) made.renderer = SDL_CreateRenderer(made.window, -1, SDL_RENDERER_SOFTWARE);
    if (!made.renderer) {
        const std::string problem = SDL_GetError();
        SDL_DestroyWindow(made.window);
        throw std::runtime_error("cannot draw in the window: " + problem);
    }
    return made;
}

}  // namespace codon
