// The window's insight panel beside the emulated screen: the run's figures, a plot of the
// whole run, and the lineage. Drawn with Dear ImGui on the window's own renderer, on the
// window's thread; it never draws on the program's screen or pages.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>
#include <cstdint>
#include <optional>
#include <string>

#include "frontends/sdl/sdl_handles.h"
#include "frontends/shared/record_log_growth.h"
#include "frontends/shared/screen_figures.h"
#include "insight/rate_meter.h"
#include "insight/run_insight.h"
#include "lifevalue/life_value_terms.h"

namespace codon {
class BroodView;
class LineageHistory;
class RunRequests;
}

namespace codon {

// What the window tells the panel beside the run's figures.
struct PanelStatus {
    std::string pace;  // as the title shows it, e.g. "unlimited" or "20 trials/s"
    bool paused = false;
    // The birth generations and life values the screen on show prints, so that the panel's
    // figures agree with it whatever the pace.
    ScreenFigures screen;
    // The life value's terms of the mutant the screen's page 1 shows, read from that page, so
    // that the breakdown is of the mutant whose figures are printed beside it; none while the
    // screen prints no mutant.
    std::optional<LifeValueTerms> screenMutantTerms;
};

class InsightPanel {
public:
    // Width of the panel in window pixels at scale 1.
    static constexpr int baseWidth = 380;
    // The narrowest it is made to fit beside the screen.
    static constexpr int narrowestWidth = 300;

    // history and requests may be null: the panel then shows no lineage.
    InsightPanel(SDL_Window* window, SDL_Renderer* renderer, RunInsight& insight, LineageHistory* history,
                 RunRequests* requests);
    ~InsightPanel();
    InsightPanel(const InsightPanel&) = delete;
    InsightPanel& operator=(const InsightPanel&) = delete;

    // Passes an event to the panel; true when the panel keeps it (a click or typing in the
    // panel), so that it reaches neither the program nor the window's own keys.
    bool handleEvent(const SDL_Event& event, bool panelShown);
    // Draws the panel into area (in window coordinates; outputArea is the same place in the
    // renderer's pixels); the caller presents. The panel is laid out and drawn afresh a few times
    // a second, or at once after input; in between the last drawing is shown again, which costs
    // a copy rather than a layout.
    // broodArea and broodOutputArea, when given, are where a brood on show over the screen is drawn;
    // area may then be empty, when the side area is closed.
    void render(const SDL_Rect& area, const SDL_Rect& outputArea, const PanelStatus& status,
                const std::optional<SDL_Rect>& broodArea = std::nullopt,
                const std::optional<SDL_Rect>& broodOutputArea = std::nullopt);

    // Whether the explaining overlay is wanted over the viewport (the panel's checkbox or F2).
    bool overlayShown() const { return overlayShown_; }
    // While this view has a brood on show, the panel shows it in place of the run's figures.
    void setBroodView(BroodView* view) { broodView_ = view; }
    void toggleOverlay() { overlayShown_ = !overlayShown_; }

private:
    void drawFigures(const InsightSnapshot& snapshot, const PanelStatus& status);
    void drawRunPlot(const InsightSnapshot& snapshot);
    void drawTerms(const InsightSnapshot& snapshot, const PanelStatus& status);
    void drawLineage(const InsightSnapshot& snapshot, const PanelStatus& status);
    std::size_t drawLineageList(std::size_t count, std::optional<std::size_t> played);
    void drawIndividual(std::size_t wanted);
    void drawLineageActions(const InsightSnapshot& snapshot, const PanelStatus& status, std::size_t wanted);
    void drawSelectedDna();
    void selectIndividual(std::size_t index);
    // The individuals from 0 to the reference now, each the parent of the next.
    std::vector<std::size_t> lineToCurrent() const;
    void startPlay(std::size_t from);
    // The individual the film playing in the panel has reached; none when nothing plays.
    std::optional<std::size_t> advancePlay();
    // The film's file in the run's folder: the name typed, or the gene's, with ".gif" when the
    // name has no "." and a free name when the file is there already.
    std::filesystem::path filmPath(const InsightSnapshot& snapshot, const std::string& typed) const;
    void exportFilm(const std::filesystem::path& path);
    // The dialog that asks for the film's name before it is written.
    void drawFilmDialog(const InsightSnapshot& snapshot);
    void noteSaveOutcome(const PanelStatus& status);

    void layOut(const SDL_Rect& area, const PanelStatus& status);
    void layOutOnce(const SDL_Rect& area, const PanelStatus& status);
    bool relayoutWanted_ = false;

    SDL_Renderer* renderer_;
    // The last drawing, in a texture the size of the renderer's output.
    SdlTexture drawing_;
    int drawingWidth_ = 0;
    int drawingHeight_ = 0;
    SDL_Rect drawnArea_{};
    // Where the brood over the screen is laid out, if it is.
    std::optional<SDL_Rect> broodArea_;
    std::optional<SDL_Rect> drawnBroodArea_;
    std::uint64_t drawnAtMs_ = 0;
    bool inputSinceDrawn_ = true;
    std::tuple<std::optional<std::int32_t>, std::optional<float>, std::optional<std::int32_t>,
               std::optional<float>>
        drawnFigures_;
    RunInsight& insight_;
    RateMeter trialRate_;
    // The log's size, asked of the file system twice a second at most, and its growth.
    RecordLogGrowth recordLogGrowth_;
    bool overlayShown_ = false;

    // The terms of the reference and the mutant last shown, worked out again only when they
    // change.
    std::int32_t termsReferenceGeneration_ = -1;
    std::size_t termsReferenceLength_ = 0;
    LifeValueTerms referenceTerms_{};
    std::int32_t termsMutantGeneration_ = -1;
    LifeValueTerms mutantTerms_{};

    LineageHistory* history_;
    RunRequests* requests_;
    BroodView* broodView_ = nullptr;
    // The individual picked in the lineage, its text and its picture.
    std::optional<std::size_t> selected_;
    bool followLatest_ = true;
    std::string selectedDna_;
    LifeValueTerms selectedTerms_{};
    SdlTexture selectedPicture_;
    std::array<char, 256> saveName_{};
    std::array<char, 256> filmName_{};
    std::string filmNameProblem_;
    std::string lastRequest_;
    // The row the list was last scrolled to show.
    std::size_t listShown_ = static_cast<std::size_t>(-1);

    // A save asked for, until its file is seen.
    struct PendingSave {
        std::filesystem::path path;
        std::size_t individual;
        std::filesystem::file_time_type askedAt;
        std::uint64_t askedAtMs;
    };
    std::optional<PendingSave> pendingSave_;

    // Play: the line being played and how far it has got.
    bool playing_ = false;
    int playFps_ = 12;
    static constexpr int fastestPlay = 1000;
    static constexpr int fastestFilm = 50;
    // Play shows only the individuals whose life value rose.
    bool playRisesOnly_ = false;
    // The part of a step, in microseconds, passed since playStepMs_.
    std::uint64_t playStepUs_ = 0;
    std::vector<std::size_t> playLine_;
    std::size_t playAt_ = 0;
    std::uint64_t playStepMs_ = 0;

    // Export film: written on a thread of its own.
    static constexpr std::size_t maxFilmFrames = 600;
    struct FilmExport {
        std::filesystem::path path;
        std::size_t total = 0;
        std::atomic<std::size_t> made{0};
        std::atomic<bool> done{false};
        std::mutex mutex;
        std::string failure;
    };
    std::shared_ptr<FilmExport> film_;
    std::thread filmThread_;
};

}  // namespace codon
