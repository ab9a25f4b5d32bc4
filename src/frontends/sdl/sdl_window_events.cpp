// The window's events: keys typed for the program, the window's own keys and commands (pace,
// bell, full screen, the panel, captions), a gene file dropped, and the window closed.
#include "frontends/sdl/sdl_window_state.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "frontends/sdl/x11_connection_loss.h"
#include "frontends/shared/notices.h"
#include "machine/charset.h"

namespace codon {

using namespace sdlwindow;

namespace {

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

}  // namespace

void SdlFrontEnd::Impl::handleEvent(const SDL_Event& event) {
    if (event.type == newsEvent) {
        // Cleared before the loop looks at the link, so that later news is not lost.
        link.clearNews();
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
            if (brood && brood->onShow() && !brood->over()) {
                // The panel and the brood together: the brood goes over the screen, the panel
                // takes the side area.
                brood->setOver(true);
                showPanel(true);
            } else {
                showPanel(!panelShown);
            }
            panelOpenedForBrood = false;
        } else {
            panel->toggleOverlay();
        }
        windowNeedsRedraw = true;
        return;
    }
    // After F1, F2 and F4, which act even while a field of the panel is being typed in: a field
    // still taking a typed number must not keep the panel from closing.
    if (panel && panel->handleEvent(event, imguiShown())) {
        windowNeedsRedraw = true;
        return;
    }
    if (brood && handleBreedingEvent(event)) {
        windowNeedsRedraw = true;
        return;
    }
    if (panel && imguiShown() &&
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

void SdlFrontEnd::Impl::runCommand(WindowCommand command) {
    if (command == WindowCommand::toggleMute) {
        toggleMute();
        return;
    }
    if (command == WindowCommand::toggleFullScreen) {
        const bool fullScreen = (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window.get(), fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        windowNeedsRedraw = true;
        return;
    }
    applyPace(paceCommandFor(command));
    if (command == WindowCommand::faster) tellIfTheBellPaces();
}

void SdlFrontEnd::Impl::takeDrop(const char* fileUtf8) {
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
    drop.fullScreen = (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    drop.panelShown = panelShown;
    {
        const std::lock_guard lock(paceMutex);
        drop.pace = pace.trialsPerSecond();
    }
    dropped = std::move(drop);
    std::fprintf(stderr,
                 "codon-garden: %s was dropped onto the window: the run ends and starts again on it\n",
                 file.c_str());
    link.requestBreak();
}

void SdlFrontEnd::Impl::toggleMute() {
    const bool nowMuted = !muted.load(std::memory_order_acquire);
    // Opened here, on the thread that owns SDL's subsystems, before the program may ring.
    if (!nowMuted) beep->prepare();
    muted.store(nowMuted, std::memory_order_release);
    notice.show(muteNotice(nowMuted), shortNoticeLength);
}

// With sound on, each acceptance holds the run while the bell rings: a pace faster than
// that leaves is never reached, and the title says what to do about it.
void SdlFrontEnd::Impl::tellIfTheBellPaces() {
    if (muted.load(std::memory_order_acquire)) return;
    int trialsPerSecond = 0;
    {
        const std::lock_guard lock(paceMutex);
        trialsPerSecond = pace.trialsPerSecond();
    }
    if (bellMeter.holdsBack(trialsPerSecond)) notice.show(bellPacesNotice(), shortNoticeLength);
}

void SdlFrontEnd::Impl::waitForEvents(int timeoutMs) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(1, timeoutMs))) handleEvent(event);
    drainEvents();
}

void SdlFrontEnd::Impl::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void SdlFrontEnd::Impl::applyPace(PaceCommand command) {
    {
        const std::lock_guard lock(paceMutex);
        pace.apply(command, Clock::now());
        runsFreely.store(pace.runsFreely(), std::memory_order_release);
    }
    link.noteControlChanged();
}

}  // namespace codon
