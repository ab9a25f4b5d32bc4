// The SDL2 window: shows the composed screen at most once per display refresh, gathers keys into
// a buffer, sounds the bell and turns the break key into the end of the program.
#include "platform/sdl/sdl_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <iostream>
#include <stdexcept>

#include "platform/charset.h"
#include "platform/display/screen_image.h"
#include "platform/interrupt.h"
#include "platform/platform_hooks.h"
#include "platform/sdl/sdl_beep.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/sdl/sdl_letterbox.h"
#include "platform/sdl/sdl_timing.h"

namespace codon {

namespace {
constexpr int waitSliceMs = 16;
constexpr Uint64 closingHoldMs = 3000;
constexpr Uint64 failureHoldMs = 2000;
// A device that stops taking sound must not hold the program for good.
constexpr Uint64 bellQueueGraceMs = 1000;
}  // namespace

struct SdlFrontEnd::Impl {
    Impl(TextScreen& s, GraphicsPlane& p, SdlOptions o) : screen(s), plane(p), options(std::move(o)) {}
    ~Impl() {
        beep.reset();
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    TextScreen& screen;
    GraphicsPlane& plane;
    SdlOptions options;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::unique_ptr<BeepPlayer> beep = std::make_unique<BeepPlayer>();
    RefreshPacer pacer;
    std::deque<std::string> keys;
    std::uint64_t keysArrived = 0;  // every key ever buffered, so a wait can see a new one
    bool breakRequested = false;
    std::int64_t currentTrial = 0;
    Uint64 bellEndsAt = 0;
    bool bellPending = false;
    // While the program waits nothing but the blink phase and the window change the picture, so
    // a wait presents only when one of them has.
    bool screenMayHaveChanged = true;
    bool windowNeedsRedraw = true;
    bool presentedBlinkLit = true;

    static double nowMs() {
        return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void pushKey(std::string key) {
        keys.push_back(std::move(key));
        ++keysArrived;
    }

    void readRefreshRate() {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
            pacer.setRefreshRate(mode.refresh_rate);
        } else {
            pacer.setRefreshRate(0);
        }
    }

    void handleEvent(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            breakRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) breakRequested = true;
            windowNeedsRedraw = true;
            if (event.window.event == SDL_WINDOWEVENT_MOVED ||
                event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                readRefreshRate();
            break;
        case SDL_KEYDOWN:
            if (isBreakKeyPress(event.key.keysym.sym, event.key.keysym.mod)) {
                breakRequested = true;
            } else if (auto key = keyForKeyPress(event.key.keysym.sym)) {
                pushKey(std::move(*key));
            }
            break;
        case SDL_TEXTINPUT:
            for (std::string& key : keysForTypedText(event.text.text)) pushKey(std::move(key));
            break;
        default:
            break;
        }
    }

    void pumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
    }

    // Waits for the next event for at most a slice of time, then takes every event waiting.
    void waitForEvents(int timeoutMs) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, std::max(1, timeoutMs))) handleEvent(event);
        pumpEvents();
    }

    bool breakPending() const { return breakRequested || interruptRequested(); }
    void throwIfBreak() const {
        if (breakPending()) throw ProgramEnd{interruptExitStatus};
    }

    void takeDueScriptKeys() {
        if (!options.script) return;
        while (auto key = options.script->takeDueKey(currentTrial)) pushKey(std::move(*key));
    }

    void present() {
        const bool blinkLit = blinkLitAt(SDL_GetTicks64());
        const RgbImage image = composeScreen(screen, plane, blinkLit);
        SDL_UpdateTexture(texture, nullptr, image.rgb.data(), image.width * 3);
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
        const ScreenPlacement placement =
            placeScreen(outputWidth, outputHeight, GraphicsPlane::width, GraphicsPlane::height);
        // Whole multiples keep the pixels square and sharp; a window smaller than the screen is
        // better smoothed than missing rows.
        SDL_SetTextureScaleMode(texture, placement.width >= GraphicsPlane::width ? SDL_ScaleModeNearest
                                                                                  : SDL_ScaleModeLinear);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
        pacer.markPresented(nowMs());
        presentedBlinkLit = blinkLit;
        screenMayHaveChanged = false;
        windowNeedsRedraw = false;
    }

    void presentIfDue() {
        const bool changed = screenMayHaveChanged || windowNeedsRedraw ||
                             presentedBlinkLit != blinkLitAt(SDL_GetTicks64());
        if (changed && pacer.isDue(nowMs())) present();
    }

    // Shows the screen until a new key comes, the break key is used or the time is up; the key
    // that ends the wait is not kept.
    void hold(Uint64 lengthMs) {
        const Uint64 end = SDL_GetTicks64() + lengthMs;
        const std::uint64_t arrivedBefore = keysArrived;
        present();
        for (;;) {
            const Uint64 now = SDL_GetTicks64();
            if (now >= end || breakPending() || keysArrived != arrivedBefore) break;
            waitForEvents(static_cast<int>(std::min<Uint64>(end - now, waitSliceMs)));
            presentIfDue();
        }
        if (keysArrived != arrivedBefore) keys.clear();
    }
};

SdlFrontEnd::SdlFrontEnd(TextScreen& screen, GraphicsPlane& plane, SdlOptions options)
    : impl_(std::make_unique<Impl>(screen, plane, std::move(options))) {
    Impl& s = *impl_;
    // The program reads SIGINT and SIGTERM itself, so that it ends where files can be closed.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Presenting must never make the evolution wait for the display.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    installInterruptHandlers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    s.videoStarted = true;
    const int scale = std::max(1, s.options.scale);
    s.window = SDL_CreateWindow(s.options.titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                GraphicsPlane::width * scale, GraphicsPlane::height * scale,
                                SDL_WINDOW_RESIZABLE);
    if (!s.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                  GraphicsPlane::width, GraphicsPlane::height);
    if (!s.texture) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    s.readRefreshRate();
    SDL_StartTextInput();
    s.pumpEvents();
    s.present();
}

SdlFrontEnd::~SdlFrontEnd() {
    if (impl_ && impl_->videoStarted) SDL_StopTextInput();
}

std::optional<std::string> SdlFrontEnd::pollKey() {
    Impl& s = *impl_;
    // The program has been drawing since the last call.
    s.screenMayHaveChanged = true;
    s.pumpEvents();
    s.throwIfBreak();
    s.takeDueScriptKeys();
    s.presentIfDue();
    if (s.keys.empty()) return std::nullopt;
    std::string key = std::move(s.keys.front());
    s.keys.pop_front();
    return key;
}

std::string SdlFrontEnd::waitKey() {
    Impl& s = *impl_;
    s.screenMayHaveChanged = true;
    for (;;) {
        s.pumpEvents();
        s.throwIfBreak();
        s.takeDueScriptKeys();
        s.presentIfDue();
        if (!s.keys.empty()) {
            std::string key = std::move(s.keys.front());
            s.keys.pop_front();
            return key;
        }
        // While the program waits, the script's next key is taken whatever its trial; once the
        // script has run out the real keyboard still works.
        if (s.options.script) {
            if (auto key = s.options.script->takeNextKey()) return *key;
        }
        s.waitForEvents(waitSliceMs);
    }
}

void SdlFrontEnd::ringBell() {
    Impl& s = *impl_;
    if (s.options.mute) return;
    s.screenMayHaveChanged = true;
    // The previous beep ends first; the window stays alive meanwhile.
    const Uint64 giveUpAt = s.bellEndsAt + bellQueueGraceMs;
    for (;;) {
        s.pumpEvents();
        s.throwIfBreak();
        s.presentIfDue();
        const Uint64 now = SDL_GetTicks64();
        const bool timeLeft = now < s.bellEndsAt;
        const bool soundLeft = s.bellPending && s.beep->stillQueued() && now < giveUpAt;
        if (!timeLeft && !soundLeft) break;
        const Uint64 sliceEnd = timeLeft ? s.bellEndsAt : now + 1;
        s.waitForEvents(static_cast<int>(std::min<Uint64>(sliceEnd - now, waitSliceMs)));
    }
    s.bellPending = s.beep->play();
    // With no audio device the bell keeps its length in silence.
    s.bellEndsAt = SDL_GetTicks64() + beepLengthMs;
}

void SdlFrontEnd::reportFailure(std::string_view shiftJisMessage) {
    std::cerr << shiftJisToUtf8(shiftJisMessage) << '\n' << std::flush;
    // The caller has put the message on the text screen; give the user a moment to read it.
    impl_->hold(failureHoldMs);
}

void SdlFrontEnd::trialStarting(std::int64_t trial) { impl_->currentTrial = trial; }

void SdlFrontEnd::setTitle(const std::string& titleUtf8) {
    SDL_SetWindowTitle(impl_->window, titleUtf8.c_str());
}

void SdlFrontEnd::presentNow() { impl_->present(); }

void SdlFrontEnd::holdClosingScreen() { impl_->hold(closingHoldMs); }

}  // namespace codon
