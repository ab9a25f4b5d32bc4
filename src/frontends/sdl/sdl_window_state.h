// The window front-end's state, shared by the files that make it up: what the program's thread
// owns while it runs, what both threads share, what the window's thread alone touches, and the
// steps of each thread (defined in sdl_front_end.cpp, sdl_window_events.cpp,
// sdl_window_frames.cpp, sdl_window_brood.cpp and sdl_program_side.cpp).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "display/screen_image.h"
#include "frontends/sdl/brood_view.h"
#include "frontends/sdl/insight_panel.h"
#include "frontends/sdl/sdl_beep.h"
#include "frontends/sdl/sdl_captions.h"
#include "frontends/sdl/sdl_front_end.h"
#include "frontends/sdl/sdl_handles.h"
#include "frontends/sdl/sdl_key_map.h"
#include "frontends/sdl/sdl_letterbox.h"
#include "frontends/sdl/sdl_timing.h"
#include "frontends/sdl/title_notice.h"
#include "frontends/sdl/window_link.h"
#include "frontends/sdl/x11_frame_guard.h"
#include "frontends/shared/bell_meter.h"
#include "frontends/shared/held_keys.h"
#include "frontends/shared/pace_control.h"
#include "frontends/shared/record_log_growth.h"
#include "frontends/shared/typed_keys.h"
#include "machine/interrupt.h"

namespace codon {

namespace sdlwindow {
using Clock = WindowLink::Clock;
using std::chrono::milliseconds;

// Neither thread sleeps longer than this at a time, so that SIGINT and SIGTERM, which wake
// neither, are seen promptly.
inline constexpr int longestSleepMs = 50;
inline constexpr milliseconds bellLength{beepLengthMs};
// The panel's figures move while the run goes on, so an open panel is drawn this often even
// when the screen has not changed.
inline constexpr double panelRedrawMs = 100.0;

// The end of one slice of a wait that lasts until deadline.
inline Clock::time_point sliceEnd(Clock::time_point deadline) {
    return std::min(deadline, Clock::now() + milliseconds(longestSleepMs));
}
}  // namespace sdlwindow

struct SdlFrontEnd::Impl {
    using Clock = sdlwindow::Clock;
    using milliseconds = sdlwindow::milliseconds;

    Impl(TextScreen& s, GraphicsPlane& p, SdlOptions o) : screen(s), plane(p), options(std::move(o)) {}
    ~Impl();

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
    // The log K records into, set by the program's thread, and its growth, which the window's
    // thread follows for the title.
    std::mutex recordingMutex;
    std::optional<std::filesystem::path> recordingLog;
    RecordLogGrowth recordLogGrowth;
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

    // The English words of a start-up failure, drawn over the screen until the program ends;
    // set by the program's thread, read by the window's.
    std::mutex startupNoteMutex;
    std::string startupNote;

    // --- the window's thread only ---
    bool videoStarted = false;
    SdlWindow window;
    SdlRenderer renderer;
    SdlTexture texture;
    SdlTexture overlayTexture;
    int overlayTextureSide = 0;
    // The overlay's legend, as render --explain draws it beside the creature.
    SdlTexture legendTexture;
    std::unique_ptr<InsightPanel> panel;
    bool panelShown = false;
    // The side area was opened to show a brood, and closes again when breeding ends.
    bool panelOpenedForBrood = false;
    // F4: the English captions over the screen, in the window's layer only.
    std::unique_ptr<SdlCaptionLayer> captions;
    bool captionsShown = false;
    int panelWidth = InsightPanel::baseWidth;  // in window coordinates
    BellMeter bellMeter{sdlwindow::bellLength};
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
    // The terms of the mutant the shown frame prints, and its generation, read from page 1.
    std::optional<LifeValueTerms> screenMutantTerms;
    std::optional<std::pair<std::optional<std::int32_t>, std::optional<float>>> screenMutantTermsOf;


    // The first gene file dropped ends the run; any dropped with it or after it are not taken.
    std::optional<DroppedGene> dropped;
    // The window destroyed by another client: the run ends as after a close, with a hang-up's
    // status, and nothing more is drawn into a window that is not there.
    bool windowLost = false;

    static double nowMs() {
        return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // ---- the window's thread: events, the window's own keys and commands (sdl_window_events.cpp)
    void handleEvent(const SDL_Event& event);
    void runCommand(WindowCommand command);
    void takeDrop(const char* fileUtf8);
    void toggleMute();
    // With sound on, each acceptance holds the run while the bell rings: a pace faster than
    // that leaves is never reached, and the title says what to do about it.
    void tellIfTheBellPaces();
    void waitForEvents(int timeoutMs);
    void drainEvents();
    void applyPace(PaceCommand command);

    // ---- the window's thread: frames, the panel's place and the title (sdl_window_frames.cpp)
    void readRefreshRate();
    // The window keeps its size, and the screen takes the room beside the panel; only a window
    // too narrow for the screen at scale 1 beside the panel grows, once.
    // The panel narrows to what the display has room for, down to a width it still reads at;
    // past that the window is kept on the display and the screen takes a smaller scale.
    void showPanel(bool shown);
    // The panel's width in output pixels, which differ from the window's on a high-density
    // display.
    int panelOutputWidth(int outputWidth) const;
    // The overlay that explains the creature on display, drawn over the viewport's place.
    void drawOverlay(const RgbImage& image, const ScreenPlacement& placement);
    // Its legend beside it, as render --explain has.
    void drawLegend(const LifeValueTerms& terms, const SDL_Rect& overlayTarget);
    PanelStatus panelStatus();
    void updateTitle();
    void present();
    void takeArrivedSnapshot();
    bool blinkPhaseChanged() const;
    // What to do once a refresh is due: show a snapshot that has come; else ask for one when the
    // program has drawn since; else redraw for the window or the blink phase, which need no
    // new snapshot.
    void refresh();
    // How long the window's thread may sleep before it has something to do.
    int sleepMs() const;
    bool panelDue() const { return imguiShown() && nowMs() - lastPresentMs >= sdlwindow::panelRedrawMs; }
    // A brood on show takes the screen's place rather than the side area's.
    bool broodOver() const { return brood && brood->onShow() && brood->over(); }
    // Whether anything drawn with Dear ImGui is on show: the side area or a brood over the screen.
    bool imguiShown() const { return panelShown || broodOver(); }

    // ---- the window's thread: breeding by eye (sdl_window_brood.cpp)
    // F3, and while a brood is on show every key but the window's own: breeding's keys act,
    // Esc leaves breeding for the menu, and the rest are dropped rather than held for later.
    bool handleBreedingEvent(const SDL_Event& event);
    void choose(BreedChange change);
    // The window follows the brood as it comes: a brood beside the screen opens the side area
    // if it was closed, and the side area opened for it closes when it goes over or ends.
    void followBrood();

    // ---- the window's thread: its loop, and a window or display lost under it
    void loseWindow();
    // The connection to the display is broken, inside an Xlib call of this thread that can never
    // return: the program's thread ends as after a close, then the run's own ending keeps what it
    // keeps, and the process ends here with that ending's status.
    [[noreturn]] void endAfterLostConnection();
    void windowLoop();

    // ---- the program's thread: turns, keys and holds (sdl_program_side.cpp)
    // Holds the program before a trial while paused (a step lets one trial through) or while the
    // pace says it is too soon. It returns, rather than throws, on the break key: the key step
    // that follows ends the program where it always does.
    void waitForTurn();
    void throwIfBreak() const;
    // Keys typed in the window come before the script's keys due now, as they were typed
    // during the trial just ended.
    void gatherKeys();
    // The next key that counts where the program asks; repeats that do not count are dropped.
    std::optional<std::string> takeKey(KeyContext context);
    // Shows the screen until a new key comes, the break key is used or the time is up; the key
    // that ends the wait is not kept, nor any before it.
    void hold(milliseconds length);
    bool breakPending() const { return link.breakRequested() || interruptRequested(); }
};

}  // namespace codon
