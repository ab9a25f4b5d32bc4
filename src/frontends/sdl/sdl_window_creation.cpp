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
    made.window.reset(SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL));
    if (made.window) {
        made.renderer.reset(SDL_CreateRenderer(made.window.get(), -1, 0));
        if (made.renderer) return made;
        made.window.reset();
    }
    // A system without OpenGL: a plain window, drawn by whatever renderer SDL still has.
    made.window.reset(SDL_CreateWindow(title, x, y, width, height, flags));
    if (!made.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    made.renderer.reset(SDL_CreateRenderer(made.window.get(), -1, 0));
    if (!made.renderer)
        made.renderer.reset(SDL_CreateRenderer(made.window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!made.renderer)
        throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    return made;
}

}  // namespace codon
