// The insight panel's frame: Dear ImGui set up on the window's renderer, events passed to it, the
// panel drawn into a texture of its own a few times a second, and its three tabs laid out
// (the tabs themselves are in insight_panel_run_tab.cpp, insight_panel_plots_tab.cpp and
// insight_panel_lineage_tab.cpp).
#include "frontends/sdl/insight_panel.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <filesystem>
#include <system_error>
#include <tuple>

#include "frontends/sdl/brood_view.h"

namespace codon {

namespace {

bool sameArea(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

}  // namespace

InsightPanel::InsightPanel(SDL_Window* window, SDL_Renderer* renderer, RunInsight& insight,
                           LineageHistory* history, RunRequests* requests)
    : renderer_(renderer), insight_(insight), history_(history), requests_(requests) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the panel is kept between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Opaque, so that the panel's drawing can be laid over the screen where a tooltip or popup
    // reaches past the panel's edge, with the screen showing wherever nothing is drawn.
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 1.0f;
    ImGui::GetStyle().Colors[ImGuiCol_PopupBg].w = 1.0f;
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
}

InsightPanel::~InsightPanel() {
    if (filmThread_.joinable()) filmThread_.join();
    drawing_.reset();
    selectedPicture_.reset();
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Returns true when the panel claims the event, so the caller should not pass it on to the
// program. A hidden panel neither sees nor claims anything.
bool InsightPanel::handleEvent(const SDL_Event& event, bool panelShown) {
    if (!panelShown) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    // Set for every event, claimed or not, because hovering alone can change how the panel looks.
    inputSinceDrawn_ = true;
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        // Only while a field of the panel is being typed in; otherwise the keys are the
        // program's.
        return io.WantTextInput;
    default:
        return false;
    }
}

void InsightPanel::render(const SDL_Rect& area, const SDL_Rect& outputArea, const PanelStatus& status,
                          const std::optional<SDL_Rect>& broodArea,
                          const std::optional<SDL_Rect>& broodOutputArea) {
    broodArea_ = broodArea;
    // How often the figures are laid out afresh while nothing is touched.
    constexpr std::uint64_t redrawMs = 100;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (!drawing_ || drawingWidth_ != outputWidth || drawingHeight_ != outputHeight) {
        drawing_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                         outputWidth, outputHeight));
        drawingWidth_ = outputWidth;
        drawingHeight_ = outputHeight;
        inputSinceDrawn_ = true;
    }
    const std::uint64_t nowMs = SDL_GetTicks64();
    // The panel's figures follow the screen's: a frame with other numbers on it is drawn with
    // them.
    const auto figuresOf = [](const PanelStatus& s) {
        return std::make_tuple(s.screen.reference.generation, s.screen.reference.lifeValue,
                               s.screen.mutant.generation, s.screen.mutant.lifeValue);
    };
    const bool screenMoved = figuresOf(status) != drawnFigures_;
    drawnFigures_ = figuresOf(status);
    const bool stale = inputSinceDrawn_ || screenMoved || nowMs - drawnAtMs_ >= redrawMs ||
                       area.x != drawnArea_.x || area.w != drawnArea_.w || area.h != drawnArea_.h ||
                       sameArea(broodArea, drawnBroodArea_) == false;
    if (!drawing_) {
        // A renderer without target textures draws the panel straight onto the window.
        layOut(area, status);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        return;
    }
    if (stale) {
        layOut(area, status);
        SDL_SetRenderTarget(renderer_, drawing_.get());
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_SetRenderTarget(renderer_, nullptr);
        drawnArea_ = area;
        drawnBroodArea_ = broodArea;
        drawnAtMs_ = nowMs;
        inputSinceDrawn_ = false;
    }
    if (ImGui::GetIO().WantCaptureMouse && !broodOutputArea) {
        // The pointer is on the panel, where a tooltip may reach over the screen: the whole
        // drawing is laid over it, blended so that the screen shows where nothing is drawn.
        SDL_SetTextureBlendMode(drawing_.get(), SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, drawing_.get(), nullptr, nullptr);
        return;
    }
    SDL_SetTextureBlendMode(drawing_.get(), SDL_BLENDMODE_NONE);
    if (outputArea.w > 0) SDL_RenderCopy(renderer_, drawing_.get(), &outputArea, &outputArea);
    if (broodOutputArea) SDL_RenderCopy(renderer_, drawing_.get(), &*broodOutputArea, &*broodOutputArea);
}

void InsightPanel::layOut(const SDL_Rect& area, const PanelStatus& status) {
    layOutOnce(area, status);
    // A scroll asked for takes effect in the next frame: the list is laid out once more at once
    // so that what is drawn shows the picked row.
    if (relayoutWanted_) {
        // Cleared before the second pass, which finds the pick already noted in listShown_ and so
        // normally asks for no further scroll. There is no loop here: one call lays out two frames
        // at most.
        relayoutWanted_ = false;
        layOutOnce(area, status);
    }
}

void InsightPanel::layOutOnce(const SDL_Rect& area, const PanelStatus& status) {
    const InsightSnapshot snapshot = insight_.snapshot(true);
    trialRate_.sample(RateMeter::Clock::now(), snapshot.trials);
    recordLogGrowth_.follow(RecordLogGrowth::Clock::now(),
                            snapshot.recording ? std::optional(snapshot.recordLogPath) : std::nullopt);

    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const bool broodOver = broodView_ && broodView_->onShow() && broodArea_;
    if (broodOver) {
        broodView_->drawOver(static_cast<float>(broodArea_->x), static_cast<float>(broodArea_->y),
                             static_cast<float>(broodArea_->w), static_cast<float>(broodArea_->h));
    }
    if (area.w <= 0) {
        ImGui::Render();
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(area.x), static_cast<float>(area.y)));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(area.w), static_cast<float>(area.h)));
    ImGui::Begin("Insight", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    if (broodView_ && broodView_->onShow() && !broodOver) {
        broodView_->drawBeside();
    } else {
        // Three tabs, so that each part fits the panel's height at the window's first size and
        // nothing a person acts on lies below the visible area.
        if (ImGui::BeginTabBar("parts")) {
            if (ImGui::BeginTabItem("Run")) {
                drawFigures(snapshot, status);
                drawTerms(snapshot, status);
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Plots")) {
                drawRunPlot(snapshot);
                ImGui::EndTabItem();
            }
            if (history_ && ImGui::BeginTabItem("Lineage")) {
                drawLineage(snapshot, status);
                ImGui::EndTabItem();
            } else {
                // The film plays on while another tab is shown.
                advancePlay();
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::End();
    ImGui::Render();
}

}  // namespace codon
