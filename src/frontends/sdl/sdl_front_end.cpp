// The SDL2 window: its own thread presents the composed screen at most once per display
// refresh, gathers keys and takes the window's own commands, while the program runs, draws and
// rings the bell on another, waiting between trials as the pace says.
#include "frontends/sdl/sdl_front_end.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "expression/expression.h"
#include "insight/page_terms.h"
#include "pictures/explain_overlay.h"
#include "machine/charset.h"
#include "display/screen_image.h"
#include "machine/interrupt.h"
#include "evolution/platform_hooks.h"
#include "frontends/sdl/brood_view.h"
#include "frontends/sdl/sdl_beep.h"
#include "frontends/sdl/sdl_captions.h"
#include "frontends/shared/screen_figures.h"
#include "frontends/sdl/sdl_display_check.h"
#include "frontends/sdl/insight_panel.h"
#include "frontends/shared/held_keys.h"
#include "frontends/sdl/sdl_key_map.h"
#include "frontends/shared/typed_keys.h"
#include "frontends/sdl/sdl_letterbox.h"
#include "frontends/sdl/sdl_locale.h"
#include "frontends/shared/pace_control.h"
#include "frontends/shared/bell_meter.h"
#include "frontends/sdl/sdl_quiet_audio.h"
#include "frontends/sdl/sdl_timing.h"
#include "frontends/sdl/sdl_window_creation.h"
#include "frontends/sdl/sdl_window_placement.h"
#include "frontends/shared/window_title.h"
#include "frontends/sdl/title_notice.h"
#include "frontends/sdl/x11_connection_loss.h"
#include "frontends/sdl/x11_frame_guard.h"
#include "frontends/shared/notices.h"
#include "frontends/sdl/window_link.h"
#include "lineage/run_requests.h"

namespace codon {

namespace {
using Clock = WindowLink::Clock;
using std::chrono::milliseconds;

// Neither thread sleeps longer than this at a time, so that SIGINT and SIGTERM, which wake
// neither, are seen promptly.
constexpr int longestSleepMs = 50;
constexpr milliseconds closingHold{3000};
constexpr milliseconds failureHold{2000};
constexpr milliseconds startupFailureHold{30000};
// A device that stops taking sound must not hold the program for good.
constexpr milliseconds bellQueueGrace{1000};
constexpr milliseconds bellLength{beepLengthMs};

const char* const noDisplayMessage = "no display to open a window on";
// The panel's figures move while the run goes on, so an open panel is drawn this often even
// when the screen has not changed.
constexpr double panelRedrawMs = 100.0;
// The overlay is drawn at least this many pixels per world unit, so that the numbers of
// neighbouring blocks stay apart.
constexpr int overlayDrawScale = defaultExplainScale;
// The overlay's marks for the border reach this far outside the viewport.
constexpr int overlayMargin = 6;

constexpr int viewportSide = creatureViewport.right - creatureViewport.left + 1;
constexpr int overlaySide = viewportSide + 2 * overlayMargin;

// The part of the composed screen under the overlay: the viewport and the margin around it.
RgbImage cropViewport(const RgbImage& screen) {
    const int left = creatureViewport.left - overlayMargin;
    const int top = creatureViewport.top - overlayMargin;
    const int side = overlaySide;
    RgbImage crop(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) crop.set(x, y, screen.at(left + x, top + y));
    }
    return crop;
}

Clock::time_point sliceEnd(Clock::time_point deadline) {
    return std::min(deadline, Clock::now() + milliseconds(longestSleepMs));
}

PaceCommand paceCommandFor(WindowKey key) {
    switch (key) {
    case WindowKey::pause:
        return PaceCommand::togglePause;
    case WindowKey::step:
        return PaceCommand::step;
    case WindowKey::slower:
        return PaceCommand::slower;
    case WindowKey::faster:
        break;
    }
    return PaceCommand::faster;
}

PaceCommand paceCommandFor(WindowCommand command) {
    switch (command) {
    case WindowCommand::togglePause:
        return PaceCommand::togglePause;
    case WindowCommand::step:
        return PaceCommand::step;
    case WindowCommand::slower:
        return PaceCommand::slower;
    case WindowCommand::faster:
    case WindowCommand::toggleFullScreen:
    case WindowCommand::toggleMute:
        break;
    }
    return PaceCommand::faster;
}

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

struct SdlFrontEnd::Impl {
    Impl(TextScreen& s, GraphicsPlane& p, SdlOptions o) : screen(s), plane(p), options(std::move(o)) {}
    ~Impl() {
        beep.reset();
        panel.reset();
        brood.reset();
        captions.reset();
        if (overlayTexture) SDL_DestroyTexture(overlayTexture);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        // A window destroyed under us refuses its own destruction too: the refusals are taken
        // while our handler is in place, and the video is left for the process's end, since SDL
        // puts Xlib's own handler back when it quits, which would end the process on one more.
        if (windowLost || windowDestroyed.load()) {
            settleX11Errors();
            return;
        }
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // --- owned by the program's thread while run runs ---
    TextScreen& screen;
    GraphicsPlane& plane;
    SdlOptions options;
    std::deque<TypedKey> keys;
    std::int64_t currentTrial = 0;
    Clock::time_point bellEndsAt{};
    bool bellPending = false;
    bool referenceLoaded = false;

    // --- shared ---
    WindowLink link;
    // Opened by the window's thread before the program starts; its queue calls are safe from
    // any thread.
    std::unique_ptr<BeepPlayer> beep = std::make_unique<BeepPlayer>();
    // Changed by the window's keys and the script's, read by the program before each trial and
    // by the window for its title.
    std::mutex paceMutex;
    PaceControl pace{options.pace};
    // True while neither a pause nor a pace holds the trials back: the program then reads only
    // this, once per trial.
    std::atomic<bool> runsFreely{pace.runsFreely()};
    // The brood on show while breeding by eye; none without requests to pass the picks on.
    std::unique_ptr<BroodView> brood;
    // Set by F3, so that a paused run goes to the step between trials where breeding starts.
    std::atomic<bool> breedingAsked{false};
    // What the title tells for a few seconds beside the gene's name.
    WindowNotice notice;
    // F9 turns the bell off and on; the program reads it at each ring.
    std::atomic<bool> muted{options.mute};
    // What the window reads the bell's hold on the run from: the trial started last and the
    // rings so far.
    std::atomic<std::int64_t> trialsStarted{0};
    std::atomic<std::int64_t> bellRings{0};
    // Set by Xlib's error handler when the window has been destroyed under the program.
    std::atomic<bool> windowDestroyed{false};
    // The X window's id, to tell its destruction from that of any other window; 0 off X11.
    unsigned long x11Window = 0;
    // Holds the window in place while a frame is drawn, where the renderer needs it.
    X11FrameGuard frameGuard;
    std::atomic<bool> programRunning{false};
    std::function<int()> endingAfterDisplayLoss;

    // --- the window's thread only ---
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* overlayTexture = nullptr;
    int overlayTextureSide = 0;
    std::unique_ptr<InsightPanel> panel;
    bool panelShown = false;
    // The side area was opened to show a brood, and closes again when breeding ends.
    bool panelOpenedForBrood = false;
    // F4: the English captions over the screen, in the window's layer only.
    std::unique_ptr<SdlCaptionLayer> captions;
    bool captionsShown = false;
    int panelWidth = InsightPanel::baseWidth;  // in window coordinates
    BellMeter bellMeter{bellLength};
    double lastPresentMs = 0.0;
    Uint32 newsEvent = static_cast<Uint32>(-1);
    RefreshPacer pacer;
    ScreenFrame shown;
    // A snapshot that has come and not yet been presented.
    bool frameFresh = false;
    bool windowNeedsRedraw = true;
    bool presentedBlinkLit = true;
    // False when the frame shown holds no blinking cell, which spares an idle window the
    // twice-a-second redraw.
    bool shownBlinks = false;
    std::string titleName;
    std::string shownTitle;
    // Whether the last key press was the keyboard's repeat; the text it types comes after it.
    bool lastPressRepeated = false;

    static double nowMs() {
        return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // ---------------------------------------------------------------- the window's thread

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
        if (event.type == newsEvent) {
            // Cleared before the loop looks at the link, so that later news is not lost.
            link.clearNews();
            return;
        }
        if (panel && panel->handleEvent(event, panelShown)) {
            windowNeedsRedraw = true;
            return;
        }
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F4) {
            captionsShown = !captionsShown;
            windowNeedsRedraw = true;
            return;
        }
        if (panel && event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_F1 || event.key.keysym.sym == SDLK_F2)) {
            if (event.key.keysym.sym == SDLK_F1) {
                showPanel(!panelShown);
            } else {
                panel->toggleOverlay();
            }
            windowNeedsRedraw = true;
            return;
        }
        if (brood && handleBreedingEvent(event)) {
            windowNeedsRedraw = true;
            return;
        }
        if (panel && panelShown &&
            (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
             event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL)) {
            windowNeedsRedraw = true;
        }
        switch (event.type) {
        case SDL_SYSWMEVENT:
            if (isX11WindowDestroyed(event.syswm.msg, x11Window)) windowDestroyed.store(true);
            break;
        case SDL_QUIT:
            link.requestBreak();
            break;
        case SDL_DROPFILE:
            if (event.drop.file != nullptr) {
                takeDrop(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) link.requestBreak();
            windowNeedsRedraw = true;
            if (event.window.event == SDL_WINDOWEVENT_MOVED ||
                event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                readRefreshRate();
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& pressed = event.key.keysym;
            const bool repeat = event.key.repeat != 0;
            lastPressRepeated = repeat;
            if (isBreakKeyPress(pressed.sym, pressed.mod)) {
                link.requestBreak();
            } else if (auto command = windowCommandForKeyPress(pressed.sym, pressed.mod)) {
                if (!repeat || commandRepeats(*command)) runCommand(*command);
            } else if (auto key = keyForKeyPress(pressed.sym)) {
                link.pushKey(TypedKey{std::move(*key), repeat});
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (std::string& key : keysForTypedText(event.text.text)) {
                link.pushKey(TypedKey{std::move(key), lastPressRepeated});
            }
            lastPressRepeated = false;
            break;
        default:
            break;
        }
    }

    // F3, and while a brood is on show its keys 1 to 9 and R with the text they type: breeding's,
    // never the program's.
    bool handleBreedingEvent(const SDL_Event& event) {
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

    void choose(BreedChange change) {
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
    void followBrood() {
        if (!brood || !brood->refresh(renderer)) return;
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

    // The window grows by the panel's width to make room, so the screen keeps its scale; a full
    // screen or maximised window keeps its size and the screen moves over.
    // The panel narrows to what the display has room for, down to a width it still reads at;
    // past that the window is kept on the display and the screen takes a smaller scale.
    void showPanel(bool shown) {
        if (shown == panelShown) return;
        panelShown = shown;
        const Uint32 flags = SDL_GetWindowFlags(window);
        if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        if (!shown) {
            SDL_SetWindowMinimumSize(window, GraphicsPlane::width, GraphicsPlane::height);
            SDL_SetWindowSize(window, std::max(GraphicsPlane::width, width - panelWidth), height);
            return;
        }
        int room = InsightPanel::baseWidth;
        SDL_Rect usable{};
        const int display = SDL_GetWindowDisplayIndex(window);
        int left = 0, right = 0, top = 0, bottom = 0;
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
        if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
            room = usable.w - left - right - width;
        }
        panelWidth = std::clamp(room, InsightPanel::narrowestWidth, static_cast<int>(InsightPanel::baseWidth));
        SDL_SetWindowMinimumSize(window, GraphicsPlane::width + panelWidth, GraphicsPlane::height);
        int grown = width + panelWidth;
        if (usable.w > 0) grown = std::min(grown, usable.w - left - right);
        SDL_SetWindowSize(window, grown, height);
        if (usable.w > 0) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(window, &x, &y);
            // Moved left as far as needed to keep the panel on the display.
            const int overhang = x + grown + right - (usable.x + usable.w);
            if (overhang > 0) SDL_SetWindowPosition(window, std::max(usable.x + left, x - overhang), y);
        }
    }

    // The panel's width in output pixels, which differ from the window's on a high-density
    // display.
    int panelOutputWidth(int outputWidth) const {
        if (!panelShown) return 0;
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        const double density = windowWidth > 0 ? static_cast<double>(outputWidth) / windowWidth : 1.0;
        return std::min(outputWidth / 2, static_cast<int>(panelWidth * density));
    }

    // The overlay that explains the creature on display, drawn over the viewport's place.
    void drawOverlay(const RgbImage& image, const ScreenPlacement& placement) {
        const LifeValueTerms terms = lifeValueTermsOfPage(shown.plane, shown.plane.visiblePage());
        const int drawScale = std::max(overlayDrawScale, placement.width / GraphicsPlane::width);
        RgbImage picture = scaleImage(cropViewport(image), drawScale);
        drawExplainOverlay(picture, overlayMargin * drawScale, overlayMargin * drawScale, drawScale, terms);
        if (!overlayTexture || overlayTextureSide != picture.width) {
            if (overlayTexture) SDL_DestroyTexture(overlayTexture);
            overlayTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                               picture.width, picture.height);
            overlayTextureSide = picture.width;
            if (!overlayTexture) return;
        }
        SDL_UpdateTexture(overlayTexture, nullptr, picture.rgb.data(), picture.width * 3);
        SDL_SetTextureScaleMode(overlayTexture, SDL_ScaleModeLinear);
        const double perPixel = static_cast<double>(placement.width) / GraphicsPlane::width;
        const SDL_Rect target{
            placement.x + static_cast<int>((creatureViewport.left - overlayMargin) * perPixel),
            placement.y + static_cast<int>((creatureViewport.top - overlayMargin) * perPixel),
            static_cast<int>(overlaySide * perPixel), static_cast<int>(overlaySide * perPixel)};
        SDL_RenderCopy(renderer, overlayTexture, nullptr, &target);
    }

    PanelStatus panelStatus() {
        PanelStatus status;
        const std::lock_guard lock(paceMutex);
        status.paused = pace.paused();
        status.pace = paceLabel(pace.trialsPerSecond());
        status.screen = readScreenFigures(shown.text);
        return status;
    }

    void runCommand(WindowCommand command) {
        if (command == WindowCommand::toggleMute) {
            toggleMute();
            return;
        }
        if (command == WindowCommand::toggleFullScreen) {
            const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
            SDL_SetWindowFullscreen(window, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            windowNeedsRedraw = true;
            return;
        }
        applyPace(paceCommandFor(command));
        if (command == WindowCommand::faster) tellIfTheBellPaces();
    }

    // The first gene file dropped ends the run; any dropped with it or after it are not taken.
    std::optional<DroppedGene> dropped;
    void takeDrop(const char* fileUtf8) {
        if (dropped) return;
        const std::filesystem::path file(fileUtf8);
        const std::string name = file.filename().string();
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            notice.show(name + ": not a gene file", shortNoticeLength);
            return;
        }
        if (!utf8ToShiftJis(name)) {
            notice.show(name + ": the name holds characters that Shift-JIS cannot hold", shortNoticeLength);
            return;
        }
        DroppedGene drop;
        drop.file = file;
        drop.muted = muted.load();
        drop.fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        drop.panelShown = panelShown;
        {
            const std::lock_guard lock(paceMutex);
            drop.pace = pace.trialsPerSecond();
        }
        dropped = std::move(drop);
        std::fprintf(stderr, "codon-garden: %s was dropped onto the window: the run ends and starts again on it\n",
                     file.c_str());
        link.requestBreak();
    }

    void toggleMute() {
        const bool nowMuted = !muted.load(std::memory_order_acquire);
        // Opened here, on the thread that owns SDL's subsystems, before the program may ring.
        if (!nowMuted) beep->prepare();
        muted.store(nowMuted, std::memory_order_release);
        notice.show(muteNotice(nowMuted), shortNoticeLength);
    }

    // With sound on, each acceptance holds the run while the bell rings: a pace faster than
    // that leaves is never reached, and the title says what to do about it.
    void tellIfTheBellPaces() {
        if (muted.load(std::memory_order_acquire)) return;
        int trialsPerSecond = 0;
        {
            const std::lock_guard lock(paceMutex);
            trialsPerSecond = pace.trialsPerSecond();
        }
        if (bellMeter.holdsBack(trialsPerSecond)) notice.show(bellPacesNotice(), shortNoticeLength);
    }

    void updateTitle() {
        std::string paceNote;
        bool paused = false;
        {
            const std::lock_guard lock(paceMutex);
            paused = pace.paused();
            if (pace.labelShown(Clock::now())) paceNote = paceLabel(pace.trialsPerSecond());
        }
        if (std::string news = notice.current(Clock::now()); !news.empty()) {
            paceNote = paceNote.empty() ? news : paceNote + " \xE2\x80\x94 " + news;
        }
        std::string title = windowTitle(titleName, paceNote, paused);
        if (title == shownTitle) return;
        SDL_SetWindowTitle(window, title.c_str());
        shownTitle = std::move(title);
    }

    void waitForEvents(int timeoutMs) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, std::max(1, timeoutMs))) handleEvent(event);
        drainEvents();
    }

    void drainEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
    }

    void present() {
        const bool blinkLit = blinkLitAt(SDL_GetTicks64());
        const RgbImage image = composeScreen(shown.text, shown.plane, blinkLit);
        if (!frameGuard.beginFrame()) {
            windowDestroyed.store(true);
            return;
        }
        SDL_UpdateTexture(texture, nullptr, image.rgb.data(), image.width * 3);
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
        const int panelWidth = panelOutputWidth(outputWidth);
        const ScreenPlacement placement =
            placeScreen(outputWidth - panelWidth, outputHeight, GraphicsPlane::width, GraphicsPlane::height);
        // Whole multiples keep the pixels square and sharp; a window smaller than the screen is
        // better smoothed than missing rows.
        SDL_SetTextureScaleMode(texture, placement.width >= GraphicsPlane::width ? SDL_ScaleModeNearest
                                                                                  : SDL_ScaleModeLinear);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        if (captionsShown) {
            if (!captions) captions = std::make_unique<SdlCaptionLayer>(renderer);
            captions->draw(shown.text, target);
        }
        if (panel && panelShown) {
            if (panel->overlayShown()) drawOverlay(image, placement);
            int windowWidth = 0;
            int windowHeight = 0;
            SDL_GetWindowSize(window, &windowWidth, &windowHeight);
            const double density = outputWidth > 0 ? static_cast<double>(windowWidth) / outputWidth : 1.0;
            const int areaX = static_cast<int>((outputWidth - panelWidth) * density);
            panel->render(SDL_Rect{areaX, 0, windowWidth - areaX, windowHeight},
                          SDL_Rect{outputWidth - panelWidth, 0, panelWidth, outputHeight}, panelStatus());
        }
        SDL_RenderPresent(renderer);
        frameGuard.endFrame();
        lastPresentMs = nowMs();
        pacer.markPresented(lastPresentMs);
        presentedBlinkLit = blinkLit;
        frameFresh = false;
        windowNeedsRedraw = false;
    }

    void takeArrivedSnapshot() {
        if (!link.takeSnapshot(shown)) return;
        frameFresh = true;
        shownBlinks = false;
        for (int row = 1; row <= TextScreen::rowCount && !shownBlinks; ++row) {
            for (int column = 1; column <= TextScreen::columnCount; ++column) {
                if (shown.text.cell(row, column).attribute & attribute::blinkBit) {
                    shownBlinks = true;
                    break;
                }
            }
        }
    }

    bool blinkPhaseChanged() const {
        return shownBlinks && presentedBlinkLit != blinkLitAt(SDL_GetTicks64());
    }

    bool panelDue() const { return panelShown && nowMs() - lastPresentMs >= panelRedrawMs; }

    // What to do once a refresh is due: show a snapshot that has come; else ask for one when the
    // program has drawn since; else redraw for the window or the blink phase, which need no
    // new snapshot.
    void refresh() {
        if (frameFresh) {
            present();
            return;
        }
        if (link.programHasDrawn()) {
            if (!link.snapshotRequested()) link.requestSnapshot();
            // A window uncovered or resized while a long trial runs shows the last picture
            // rather than nothing.
            if (windowNeedsRedraw) present();
            return;
        }
        if (windowNeedsRedraw || blinkPhaseChanged() || panelDue()) present();
    }

    // How long the window's thread may sleep before it has something to do.
    int sleepMs() const {
        const double now = nowMs();
        const bool frameWork =
            frameFresh || windowNeedsRedraw || (link.programHasDrawn() && !link.snapshotRequested());
        double sleep = frameWork    ? pacer.msUntilDue(now)
                       : shownBlinks ? static_cast<double>(msUntilBlinkFlip(SDL_GetTicks64()))
                                     : longestSleepMs;
        sleep = std::min(sleep, static_cast<double>(longestSleepMs));
        if (panelShown) sleep = std::min(sleep, std::max(0.0, panelRedrawMs - (now - lastPresentMs)));
        return static_cast<int>(sleep + 0.999);
    }

    // The window destroyed by another client: the run ends as after a close, with a hang-up's
    // status, and nothing more is drawn into a window that is not there.
    bool windowLost = false;
    void loseWindow() {
        if (windowLost) return;
        windowLost = true;
        std::fputs("codon-garden: the window was destroyed from outside\n", stderr);
        requestHangUp();
        link.requestBreak();
    }

    // The connection to the display is broken, inside an Xlib call of this thread that can never
    // return: the program's thread ends as after a close, then the run's own ending keeps what it
    // keeps, and the process ends here with that ending's status.
    [[noreturn]] void endAfterLostConnection() {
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

    void windowLoop() {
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

    // ---------------------------------------------------------------- either thread

    void applyPace(PaceCommand command) {
        {
            const std::lock_guard lock(paceMutex);
            pace.apply(command, Clock::now());
            runsFreely.store(pace.runsFreely(), std::memory_order_release);
        }
        link.noteControlChanged();
    }

    // ---------------------------------------------------------------- the program's thread

    // Holds the program before a trial while paused (a step lets one trial through) or while the
    // pace says it is too soon. It returns, rather than throws, on the break key: the key step
    // that follows ends the program where it always does.
    void waitForTurn() {
        bool shown = false;
        for (;;) {
            const std::uint64_t controlSeen = link.controlSerial();
            PaceControl::Turn turn;
            {
                const std::lock_guard lock(paceMutex);
                const Clock::time_point now = Clock::now();
                turn = pace.turn(now);
                if (turn.go) pace.trialStarted(now);
            }
            if (turn.go || breakPending() || breedingAsked.exchange(false)) return;
            link.noteDrawn();
            if (!shown && turn.notBefore == Clock::time_point::max()) {
                // Paused: the window shows the screen as the last trial left it.
                link.publishIfDrawn(screen, plane);
                shown = true;
            }
            link.waitUntil(sliceEnd(turn.notBefore), screen, plane, false, controlSeen);
        }
    }

    bool breakPending() const { return link.breakRequested() || interruptRequested(); }
    void throwIfBreak() const {
        if (breakPending()) throw ProgramEnd{interruptExitStatus};
    }

    // Keys typed in the window come before the script's keys due now, as they were typed
    // during the trial just ended.
    void gatherKeys() {
        link.takeKeys(keys);
        if (!options.script) return;
        while (auto key = options.script->takeDueKey(currentTrial)) keys.push_back(TypedKey{std::move(*key), false});
    }

    // The next key that counts where the program asks; repeats that do not count are dropped.
    std::optional<std::string> takeKey(KeyContext context) {
        while (!keys.empty()) {
            TypedKey key = std::move(keys.front());
            keys.pop_front();
            if (keyCounts(key, context)) return std::move(key.bytes);
        }
        return std::nullopt;
    }

    // Shows the screen until a new key comes, the break key is used or the time is up; the key
    // that ends the wait is not kept, nor any before it.
    void hold(milliseconds length) {
        link.noteDrawn();
        link.publish(screen, plane);
        const Clock::time_point end = Clock::now() + length;
        // Counted before the keys already typed are taken, so that one typed in between ends
        // the hold instead of being missed.
        const std::uint64_t arrivedBefore = link.keysArrived();
        link.takeKeys(keys);
        while (Clock::now() < end && !breakPending() && link.keysArrived() == arrivedBefore) {
            link.waitUntil(sliceEnd(end), screen, plane, true);
        }
        if (link.keysArrived() != arrivedBefore) {
            link.discardKeys();
            keys.clear();
        }
    }
};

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
        if (driver == nullptr || isWindowlessVideoDriver(driver)) throw std::runtime_error(noDisplayMessage);
    }
    s.titleName = s.options.geneNameUtf8;
    s.shownTitle = windowTitle(s.titleName, "", s.pace.paused());
    const WindowPlacement placement = chooseWindowPlacement(WindowFrame{}, s.options.scale);
    const WindowWithRenderer made = createHiddenWindowWithRenderer(
        s.shownTitle.c_str(), placement.x, placement.y, placement.width, placement.height, s.options.fullScreen);
    s.window = made.window;
    s.renderer = made.renderer;
    SDL_SetWindowMinimumSize(s.window, GraphicsPlane::width, GraphicsPlane::height);
    // Shown only now that it is the window it stays: mapped once, never made again.
    SDL_ShowWindow(s.window);
    if (!s.options.fullScreen) {
        // The window manager's frame is known only once the window is up; with it counted the
        // window may need a smaller scale to fit, and a new place to be centred.
        const WindowPlacement framed = chooseWindowPlacement(frameOf(s.window), s.options.scale);
        if (framed.width != placement.width || framed.height != placement.height) {
            SDL_SetWindowSize(s.window, framed.width, framed.height);
        }
        if (framed.x != placement.x || framed.y != placement.y) SDL_SetWindowPosition(s.window, framed.x, framed.y);
    }
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                  GraphicsPlane::width, GraphicsPlane::height);
    if (!s.texture) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    if (s.options.insight) {
        s.panel = std::make_unique<InsightPanel>(s.window, s.renderer, *s.options.insight, s.options.history,
                                                 s.options.requests);
        if (s.options.panelShown) s.showPanel(true);
    }
    if (s.options.requests) {
        s.brood = std::make_unique<BroodView>([&s](BreedChange change) { s.choose(change); });
        if (s.panel) s.panel->setBroodView(s.brood.get());
    }
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(s.window, &system) && system.subsystem == SDL_SYSWM_X11) {
        s.x11Window = system.info.x11.window;
        s.frameGuard = X11FrameGuard(system.info.x11.display, system.info.x11.window, s.renderer);
        handleX11ConnectionLoss(system.info.x11.display, [&s] { s.windowDestroyed.store(true); },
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

std::optional<std::string> SdlFrontEnd::pollKey() {
    Impl& s = *impl_;
    // The program has been drawing since its last call: this is where a frame is consistent.
    s.link.noteDrawn();
    s.link.serveSnapshot(s.screen, s.plane);
    s.throwIfBreak();
    s.gatherKeys();
    return s.takeKey(KeyContext::topLevel);
}

std::string SdlFrontEnd::waitKey() {
    Impl& s = *impl_;
    s.link.noteDrawn();
    for (;;) {
        s.throwIfBreak();
        s.gatherKeys();
        if (auto key = s.takeKey(KeyContext::dialog)) return *key;
        // While the program waits, the script's next key is taken whatever its trial; once the
        // script has run out the real keyboard still works.
        if (s.options.script) {
            if (auto key = s.options.script->takeNextKey()) return *key;
        }
        s.link.publishIfDrawn(s.screen, s.plane);
        s.link.waitUntil(sliceEnd(Clock::time_point::max()), s.screen, s.plane, true);
    }
}

void SdlFrontEnd::ringBell() {
    Impl& s = *impl_;
    if (s.muted.load(std::memory_order_acquire)) return;
    s.link.noteDrawn();
    // The previous beep ends first.
    const Clock::time_point giveUpAt = s.bellEndsAt + bellQueueGrace;
    for (;;) {
        s.link.serveSnapshot(s.screen, s.plane);
        s.throwIfBreak();
        const Clock::time_point now = Clock::now();
        const bool timeLeft = now < s.bellEndsAt;
        const bool soundLeft = s.bellPending && s.beep->stillQueued() && now < giveUpAt;
        if (!timeLeft && !soundLeft) break;
        s.link.publishIfDrawn(s.screen, s.plane);
        // The device's queue tells no one when it empties: look again each millisecond.
        const Clock::time_point until = timeLeft ? s.bellEndsAt : now + milliseconds(1);
        s.link.waitUntil(sliceEnd(until), s.screen, s.plane, false);
    }
    s.bellPending = s.beep->play();
    s.bellRings.fetch_add(1, std::memory_order_relaxed);
    // With no audio device the bell keeps its length in silence.
    s.bellEndsAt = Clock::now() + bellLength;
}

void SdlFrontEnd::reportFailure(std::string_view shiftJisMessage) {
    // Standard error gets the failure in English from the command line (a start-up failure, with
    // its file) or from runFailed.
    if (impl_->referenceLoaded) {
        // The caller has put the message on the text screen; give the user a moment to read it.
        impl_->hold(failureHold);
        return;
    }
    // The gene could not be read: the title says why in words a desktop user reads, beside the
    // screen's own message, until a key or the window's close (or half a minute) ends it.
    impl_->link.setTitle(startupFailureNotice(impl_->options.geneFileUtf8, shiftJisMessage,
                                              impl_->options.samplesFolderUtf8));
    impl_->hold(startupFailureHold);
}

void SdlFrontEnd::runFailed(const std::string& problem) {
    std::cerr << "codon-garden: " << problem << '\n' << std::flush;
}

void SdlFrontEnd::lineFeedGeneFile(const std::string& fileNameUtf8) {
    showNotice(lineFeedNotice(fileNameUtf8), lineFeedNoticeLength);
}

void SdlFrontEnd::trialStarting(std::int64_t trial) {
    Impl& s = *impl_;
    s.currentTrial = trial;
    s.trialsStarted.store(trial, std::memory_order_relaxed);
    if (s.options.script) {
        while (auto key = s.options.script->takeDueWindowKey(trial)) s.applyPace(paceCommandFor(*key));
    }
    // An F3 from before this trial is taken at its step between trials anyway; only one pressed
    // while the run waits lets it go there.
    s.breedingAsked.store(false, std::memory_order_release);
    if (s.runsFreely.load(std::memory_order_acquire)) return;
    s.waitForTurn();
}

void SdlFrontEnd::referenceChanged(const GeneRecord&, float, std::uint32_t, ReferenceChange) {
    impl_->referenceLoaded = true;
}

void SdlFrontEnd::geneRenamed(const GeneRecord& record) { impl_->link.setTitle(shiftJisToUtf8(record.geneName)); }

void SdlFrontEnd::broodChanged(const Brood* brood) {
    if (impl_->brood) impl_->brood->setBrood(brood);
    impl_->link.noteDrawn();
}

void SdlFrontEnd::awaitChoice() {
    Impl& s = *impl_;
    s.link.noteDrawn();
    s.throwIfBreak();
    // Without requests no click can ever come: the run ends as a script out of keys does.
    if (!s.options.requests) throw ProgramEnd{0};
    const std::uint64_t controlSeen = s.link.controlSerial();
    s.link.publishIfDrawn(s.screen, s.plane);
    s.link.waitUntil(sliceEnd(Clock::time_point::max()), s.screen, s.plane, false, controlSeen);
}

void SdlFrontEnd::geneSaved(const std::filesystem::path& file, const std::optional<std::filesystem::path>& keptOld) {
    const std::string kept = keptOld ? keptOld->string() : std::string();
    impl_->notice.show(savedNotice(file.filename().string(), keptOld ? std::optional<std::string_view>(kept) : std::nullopt),
                       shortNoticeLength);
}

void SdlFrontEnd::setEndingAfterDisplayLoss(std::function<int()> ending) {
    impl_->endingAfterDisplayLoss = std::move(ending);
}

void SdlFrontEnd::holdClosingScreen() { impl_->hold(closingHold); }

void SdlFrontEnd::showNotice(std::string utf8, std::chrono::milliseconds length) {
    impl_->notice.show(std::move(utf8), length);
}

std::optional<DroppedGene> SdlFrontEnd::droppedGene() const { return impl_->dropped; }

}  // namespace codon
