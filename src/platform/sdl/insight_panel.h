// The window's insight panel beside the emulated screen: the run's figures, a plot of the
// whole run, and the lineage. Drawn with Dear ImGui on the window's own renderer, on the
// window's thread; it never draws on the program's screen or pages.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "insight/rate_meter.h"
#include "insight/run_insight.h"

namespace codon {

// What the window tells the panel beside the run's figures.
struct PanelStatus {
    std::string pace;  // as the title shows it, e.g. "unlimited" or "20 trials/s"
    bool paused = false;
};

class InsightPanel {
public:
    // Width of the panel in window pixels at scale 1.
    static constexpr int baseWidth = 380;

    InsightPanel(SDL_Window* window, SDL_Renderer* renderer, RunInsight& insight);
    ~InsightPanel();
    InsightPanel(const InsightPanel&) = delete;
    InsightPanel& operator=(const InsightPanel&) = delete;

    // Passes an event to the panel; true when the panel keeps it (a click or typing in the
    // panel), so that it reaches neither the program nor the window's own keys.
    bool handleEvent(const SDL_Event& event, bool panelShown);
    // Draws the panel into area, in renderer output pixels; the caller presents.
    void render(const SDL_Rect& area, const PanelStatus& status);

private:
    void drawFigures(const InsightSnapshot& snapshot, const PanelStatus& status);
    void drawRunPlot(const InsightSnapshot& snapshot);

    SDL_Renderer* renderer_;
    RunInsight& insight_;
    RateMeter trialRate_;
    std::optional<std::uintmax_t> recordLogBytes_;
    std::uint64_t lastSizeCheckMs_ = 0;
};

}  // namespace codon
