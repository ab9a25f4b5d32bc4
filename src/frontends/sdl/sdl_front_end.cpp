// The SDL2 window: opening it (on a display that shows it, at the largest scale that fits),
// running the program on a thread of its own while the window's thread keeps it shown, and
// ending when the window or the display is lost under it. The window's events, frames and
// breeding, and its hooks on the program's thread, are in the files sdl_window_state.h names.
#include "frontends/sdl/sdl_front_end.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "frontends/sdl/sdl_display_check.h"
#include "frontends/sdl/sdl_locale.h"
#include "frontends/sdl/sdl_quiet_audio.h"
#include "frontends/sdl/sdl_window_creation.h"
#include "frontends/sdl/sdl_window_placement.h"
#include "frontends/sdl/sdl_window_state.h"
#include "frontends/sdl/x11_connection_loss.h"
#include "frontends/shared/window_title.h"

namespace codon {

using namespace sdlwindow;

namespace {

const char* const noDisplayMessage = "no display to open a window on";

// How long a new window waits for the window manager to tell the size of its frame.
constexpr int frameWaitMs = 250;

// The window manager's frame around a window just shown, once the manager has told it; none
// where the video driver cannot tell frames or no manager frames the window.
WindowFrame frameOf(SDL_Window* window) {
    WindowFrame frame;
    const Uint64 giveUpAt = SDL_GetTicks64() + frameWaitMs;
    for (;;) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
            return WindowFrame{};
        }
        if (frame.top != 0 || frame.left != 0 || frame.bottom != 0 || frame.right != 0) return frame;
        if (SDL_GetTicks64() >= giveUpAt) return frame;
        SDL_Delay(10);
    }
}

// The window's inside at the largest scale that fits the first display's usable area.
WindowPlacement chooseWindowPlacement(WindowFrame frame, std::optional<int> largestScale) {
    SDL_Rect bounds{};
    DisplayArea area;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 || SDL_GetDisplayBounds(0, &bounds) == 0) {
        area = DisplayArea{bounds.x, bounds.y, bounds.w, bounds.h};
    }
    return placeWindow(area, frame, largestScale, GraphicsPlane::width, GraphicsPlane::height);
}

}  // namespace

SdlFrontEnd::Impl::~Impl() {
    beep.reset();
    panel.reset();
    brood.reset();
    captions.reset();
    // The textures go before their renderer, and the renderer before its window; all of them
    // before the video is let go.
    overlayTexture.reset();
    legendTexture.reset();
    texture.reset();
    renderer.reset();
    // A window destroyed under us is not destroyed again: SDL would first hide it and wait for
    // the display to say it is unmapped, which under a window manager never comes for a window
    // that is gone, and the process would hang there deaf to every signal. What SDL holds of it
    // is let go with the process.
    if (windowLost || windowDestroyed.load()) {
        (void)window.release();
    } else {
        window.reset();
    }
    // A window destroyed under us refuses its own destruction too: the refusals are taken
    // while our handler is in place, and the video is left for the process's end, since SDL
    // puts Xlib's own handler back when it quits, which would end the process on one more.
    if (windowLost || windowDestroyed.load()) {
        settleX11Errors();
        return;
    }
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlFrontEnd::Impl::loseWindow() {
    if (windowLost) return;
    windowLost = true;
    std::fputs("codon-garden: the window was destroyed from outside\n", stderr);
    requestHangUp();
    link.requestBreak();
}

// The connection to the display is broken, inside an Xlib call of this thread that can never
// return: the program's thread ends as after a close, then the run's own ending keeps what it
// keeps, and the process ends here with that ending's status.
[[noreturn]] void SdlFrontEnd::Impl::endAfterLostConnection() {
    std::fputs("codon-garden: the connection to the display was lost\n", stderr);
    requestHangUp();
    link.requestBreak();
    int status = breakExitStatus();
    if (programRunning.load()) {
        const Clock::time_point giveUpAt = Clock::now() + std::chrono::seconds(30);
        while (!link.programFinished() && Clock::now() < giveUpAt) {
            std::this_thread::sleep_for(milliseconds(5));
        }
        if (link.programFinished() && endingAfterDisplayLoss) status = endingAfterDisplayLoss();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

void SdlFrontEnd::Impl::windowLoop() {
    while (!link.programFinished()) {
        if (windowDestroyed.load(std::memory_order_relaxed)) loseWindow();
        waitForEvents(sleepMs());
        if (interruptRequested()) link.requestBreak();
        if (windowDestroyed.load(std::memory_order_relaxed)) loseWindow();
        // Once the window is gone nothing more is asked of it while the program ends.
        if (windowLost) {
            takeArrivedSnapshot();
            continue;
        }
        bellMeter.sample(Clock::now(), trialsStarted.load(std::memory_order_relaxed),
                         bellRings.load(std::memory_order_relaxed));
        if (auto name = link.takeTitle()) titleName = std::move(*name);
        // Also how the pace's note leaves the title a few seconds after a change.
        updateTitle();
        takeArrivedSnapshot();
        followBrood();
        if (pacer.isDue(nowMs())) {
            // A window destroyed under us is not drawn in: some drivers fail hard on that.
            SDL_PumpEvents();
            drainEvents();
            if (windowDestroyed.load(std::memory_order_relaxed)) {
                loseWindow();
            } else {
                refresh();
            }
        }
    }
}

SdlFrontEnd::SdlFrontEnd(TextScreen& screen, GraphicsPlane& plane, SdlOptions options)
    : impl_(std::make_unique<Impl>(screen, plane, std::move(options))) {
    Impl& s = *impl_;
    // Before SDL starts: Xlib converts the title through the character locale.
    useUtf8CharacterLocale();
    silenceSoundLibraryMessages();
    // The program reads SIGINT and SIGTERM itself, so that it ends where files can be closed.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's thread paces itself; a present must not wait for the display's refresh.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    installInterruptHandlers();
    // With no display SDL quietly falls back to drawing nowhere; a window nobody sees is
    // refused, unless the user has chosen the driver.
    const char* chosenDriver = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosenDriver != nullptr && *chosenDriver != '\0';
    if (!driverChosen && !environmentNamesDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
        throw std::runtime_error(noDisplayMessage);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    s.videoStarted = true;
    if (!driverChosen) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || isWindowlessVideoDriver(driver))
            throw std::runtime_error(noDisplayMessage);
    }
    s.titleName = s.options.geneNameUtf8;
    s.shownTitle = windowTitle(s.titleName, "", s.pace.paused());
    const WindowPlacement placement = chooseWindowPlacement(WindowFrame{}, s.options.scale);
    WindowWithRenderer made = createHiddenWindowWithRenderer(s.shownTitle.c_str(), placement.x, placement.y,
                                                             placement.width, placement.height,
                                                             s.options.fullScreen);
    s.window = std::move(made.window);
    s.renderer = std::move(made.renderer);
    SDL_SetWindowMinimumSize(s.window.get(), GraphicsPlane::width, GraphicsPlane::height);
    // Shown only now that it is the window it stays: mapped once, never made again.
    SDL_ShowWindow(s.window.get());
    if (!s.options.fullScreen) {
        // The window manager's frame is known only once the window is up; with it counted the
        // window may need a smaller scale to fit, and a new place to be centred.
        const WindowPlacement framed = chooseWindowPlacement(frameOf(s.window.get()), s.options.scale);
        if (framed.width != placement.width || framed.height != placement.height) {
            SDL_SetWindowSize(s.window.get(), framed.width, framed.height);
        }
        if (framed.x != placement.x || framed.y != placement.y)
            SDL_SetWindowPosition(s.window.get(), framed.x, framed.y);
    }
    s.texture.reset(SDL_CreateTexture(s.renderer.get(), SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      GraphicsPlane::width, GraphicsPlane::height));
    if (!s.texture) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    if (s.options.insight) {
        s.panel = std::make_unique<InsightPanel>(s.window.get(), s.renderer.get(), *s.options.insight,
                                                 s.options.history, s.options.requests);
        if (s.options.panelShown) s.showPanel(true);
    }
    if (s.options.requests) {
        s.brood = std::make_unique<BroodView>([&s](BreedChange change) { s.choose(change); });
        if (s.panel) s.panel->setBroodView(s.brood.get());
    }
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(s.window.get(), &system) && system.subsystem == SDL_SYSWM_X11) {
        s.x11Window = system.info.x11.window;
        s.frameGuard = X11FrameGuard(system.info.x11.display, system.info.x11.window, s.renderer.get());
        handleX11ConnectionLoss(
            system.info.x11.display, [&s] { s.windowDestroyed.store(true); },
            [&s] { s.endAfterLostConnection(); });
        // X's own notice of a window destroyed comes only as a system event.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    s.readRefreshRate();
    s.newsEvent = SDL_RegisterEvents(1);
    if (s.newsEvent != static_cast<Uint32>(-1)) {
        const Uint32 type = s.newsEvent;
        // SDL_PushEvent may be called from any thread, and wakes SDL_WaitEventTimeout.
        s.link.setNewsHandler([type] {
            SDL_Event event{};
            event.type = type;
            SDL_PushEvent(&event);
        });
    }
    SDL_StartTextInput();
    s.shown.text = screen;
    s.shown.text.attachPlane(nullptr);
    s.shown.plane = plane;
    SDL_Event event;
    while (SDL_PollEvent(&event)) s.handleEvent(event);
    s.present();
}

SdlFrontEnd::~SdlFrontEnd() {
    if (impl_ && impl_->videoStarted && !impl_->windowLost) SDL_StopTextInput();
}

int SdlFrontEnd::run(const std::function<int()>& program) {
    Impl& s = *impl_;
    if (!s.muted.load()) s.beep->prepare();
    int result = 0;
    std::exception_ptr failure;
    s.programRunning.store(true);
    std::thread worker([&] {
        try {
            result = program();
        } catch (...) {
            failure = std::current_exception();
        }
        s.link.finish();
    });
    try {
        s.windowLoop();
    } catch (...) {
        // The program must not outlive the window it draws for.
        s.link.requestBreak();
        worker.join();
        throw;
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return result;
}

}  // namespace codon
