// The SDL2 window front-end: shows the emulated screen, takes the keyboard, sounds the bell.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "evolution/host.h"
#include "evolution/key_script.h"
#include "frontends/shared/window_front_end.h"

namespace codon {

class LineageHistory;
class RunInsight;
class RunRequests;

struct SdlOptions {
    // The largest scale the window may open at; without one, the largest that fits the display.
    std::optional<int> scale;
    bool fullScreen = false;
    bool mute = false;  // at the start: F9 turns the bell on and off
    // Trials per second at most; 0 for no limit.
    int pace = 0;
    std::string geneNameUtf8;  // shown in the title, which follows the name after a Save
    std::string geneFileUtf8;  // named on standard error with a failure before the gene is loaded
    std::string samplesFolderUtf8;  // named in the title when the gene's file is not found
    KeyScript* script = nullptr;  // keys given ahead, on top of the real keyboard
    // What the insight panel (F1) shows and where its branches and saves go; without insight
    // the window has no panel, without history and requests the panel has no lineage.
    RunInsight* insight = nullptr;
    LineageHistory* history = nullptr;
    RunRequests* requests = nullptr;
    bool panelShown = false;  // the panel is open from the start
};

// Implements the host's hooks for a window. The thread that creates the front-end owns the
// window: run makes it present frames and gather events while the program runs on a thread of
// its own, so the display never slows the program. The hooks below are for that program only;
// they never wait for the display, except for copying the screen when a frame is due. The
// break key (closing the window, Ctrl+C in it, SIGINT, SIGTERM) throws ProgramEnd{130} from the
// next pollKey, waitKey or ringBell.
//
// The window keeps some keys for itself, and they never reach the program: F5 and Pause pause
// and resume between trials, F6 runs one trial while paused, F7 and F8 change the pace (with the
// bell on, the title says when the bell will not let the run go as fast), F9 mutes and unmutes
// the bell, F11 and
// Alt+Enter switch full screen, F1 shows or hides the insight panel beside the screen and F2 the
// overlay that explains the creature on display, F3 starts and ends breeding by eye (and, while
// a brood is on show, 1 to 9 and R are breeding's), F4 the English captions over the screen (in
// the window's own layer, never in the screen's pixels). trialStarting is where the program waits for its turn. Held
// keys: pollKey (the key step of a trial) never gives a key the keyboard repeats, waitKey (the
// menu and the line editor) gives them as typing.
class SdlFrontEnd : public WindowFrontEnd {
public:
    // Throws std::runtime_error with a one-line message when no window can be opened, or when
    // it would be opened on no display at all (unless SDL_VIDEODRIVER names a driver).
    SdlFrontEnd(TextScreen& screen, GraphicsPlane& plane, SdlOptions options);
    ~SdlFrontEnd() override;

    // Runs program on a new thread while this thread keeps the window alive; returns program's
    // result once it has finished, or throws what it threw. The screen models belong to
    // program while it runs, and the hooks below may be called only from it. Called once.
    int run(const std::function<int()>& program) override;

    std::optional<std::string> pollKey() override;
    std::string waitKey() override;
    void ringBell() override;
    void reportFailure(std::string_view shiftJisMessage) override;
    // "codon-garden: FILE: English words (ERR=n)" on standard error.
    void runFailed(const std::string& problem) override;
    void recordingChanged(bool recording, const std::filesystem::path& logPath) override;
    void recordLogStopped(const std::filesystem::path& logPath, const std::string& reason) override;
    // The title says so, in English, for half a minute.
    void lineFeedGeneFile(const std::string& fileNameUtf8) override;
    void trialStarting(std::int64_t trial) override;
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override;
    void geneRenamed(const GeneRecord& record) override;
    // The brood on show goes to the window's side area (F3 starts and ends breeding; a click
    // or 1-9 picks, R passes the brood over), and the program waits here for the choice.
    void broodChanged(const Brood* brood) override;
    void awaitChoice() override;
    // The title confirms the save (and where a replaced file is kept) for a few seconds.
    void geneSaved(const std::filesystem::path& file,
                   const std::optional<std::filesystem::path>& keptOld) override;

    // Keeps the closing screen on show until a key is pressed, the break key is used or about
    // three seconds pass.
    void holdClosingScreen() override;

    // What ends the run once the program's thread has finished, when the display's connection
    // breaks under the window: the same ending as after run returns (the recovery copy, the
    // files asked for); its result is the exit status. The process then ends.
    void setEndingAfterDisplayLoss(std::function<int()> ending) override;

    // Any thread: the title shows the notice beside the gene's name for the length given.
    void showNotice(std::string utf8, std::chrono::milliseconds length) override;

    // A gene file dropped onto the window ends the run (the program's thread ends as at the
    // break key); a folder, or a file whose name Shift-JIS cannot hold, is refused in the title
    // and the run goes on.
    std::optional<DroppedGene> droppedGene() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace codon
