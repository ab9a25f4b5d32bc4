// Drawing the insight panel with Dear ImGui.
#include "frontends/sdl/insight_panel.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frontends/sdl/brood_view.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "mutation/mutation.h"
#include "pictures/creature_picture.h"
#include "machine/charset.h"

namespace codon {

namespace {

const char* const kindNames[] = {"insertion", "substitution", "deletion", "duplication", "loss"};

std::string withThousands(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string byteSize(std::uintmax_t bytes) {
    char text[32];
    if (bytes < 10 * 1024) {
        std::snprintf(text, sizeof text, "%ju bytes", bytes);
    } else if (bytes < 10ull * 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
    } else if (bytes < 10ull * 1024 * 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    } else {
        std::snprintf(text, sizeof text, "%.2f GiB",
                      static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
    }
    return text;
}

// One curve of the run against generation, in a box of its own with its range written in.
void plotAgainstGeneration(const char* label, const std::vector<SeriesPoint>& series,
                           float (*valueOf)(const SeriesPoint&), ImU32 colour, float height) {
    ImGui::TextUnformatted(label);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 corner(origin.x + width, origin.y + height);
    draw->AddRectFilled(origin, corner, IM_COL32(20, 20, 28, 255));
    draw->AddRect(origin, corner, IM_COL32(90, 90, 110, 255));
    ImGui::Dummy(ImVec2(width, height));
    if (series.empty()) return;

    const double firstGeneration = series.front().generation;
    const double lastGeneration = std::max<double>(series.back().generation, firstGeneration + 1);
    float low = valueOf(series.front()), high = low;
    for (const SeriesPoint& point : series) {
        low = std::min(low, valueOf(point));
        high = std::max(high, valueOf(point));
    }
    if (high <= low) high = low + 1;
    const float inset = 4.0f;
    auto place = [&](double generation, float value) {
        const double x = (generation - firstGeneration) / (lastGeneration - firstGeneration);
        const double y = (value - low) / (high - low);
        return ImVec2(origin.x + inset + static_cast<float>(x) * (width - 2 * inset),
                      corner.y - inset - static_cast<float>(y) * (height - 2 * inset));
    };
    // A step line: a value holds from its birth generation until the next acceptance.
    std::vector<ImVec2> points;
    points.reserve(series.size() * 2);
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (i > 0) points.push_back(place(series[i].generation, valueOf(series[i - 1])));
        points.push_back(place(series[i].generation, valueOf(series[i])));
    }
    draw->AddPolyline(points.data(), static_cast<int>(points.size()), colour, 0, 1.5f);

    char range[96];
    std::snprintf(range, sizeof range, "%.0f", static_cast<double>(high));
    draw->AddText(ImVec2(origin.x + inset, origin.y + 2), IM_COL32(200, 200, 200, 255), range);
    std::snprintf(range, sizeof range, "%.0f", static_cast<double>(low));
    draw->AddText(ImVec2(origin.x + inset, corner.y - ImGui::GetTextLineHeight() - 2),
                  IM_COL32(200, 200, 200, 255), range);
    std::snprintf(range, sizeof range, "generation %d .. %d", series.front().generation,
                  series.back().generation);
    const ImVec2 size = ImGui::CalcTextSize(range);
    draw->AddText(ImVec2(corner.x - size.x - inset, corner.y - size.y - 2),
                  IM_COL32(200, 200, 200, 255), range);
}

float lifeValueOf(const SeriesPoint& point) { return point.lifeValue; }
float lengthOf(const SeriesPoint& point) { return static_cast<float>(point.dnaLength); }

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
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
}

InsightPanel::~InsightPanel() {
    if (drawing_) SDL_DestroyTexture(drawing_);
    if (selectedPicture_) SDL_DestroyTexture(selectedPicture_);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool InsightPanel::handleEvent(const SDL_Event& event, bool panelShown) {
    if (!panelShown) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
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

void InsightPanel::render(const SDL_Rect& area, const SDL_Rect& outputArea, const PanelStatus& status) {
    // How often the figures are laid out afresh while nothing is touched.
    constexpr std::uint64_t redrawMs = 100;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (!drawing_ || drawingWidth_ != outputWidth || drawingHeight_ != outputHeight) {
        if (drawing_) SDL_DestroyTexture(drawing_);
        drawing_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                     outputWidth, outputHeight);
        drawingWidth_ = outputWidth;
        drawingHeight_ = outputHeight;
        inputSinceDrawn_ = true;
    }
    const std::uint64_t nowMs = SDL_GetTicks64();
    const bool stale = inputSinceDrawn_ || nowMs - drawnAtMs_ >= redrawMs ||
                       area.x != drawnArea_.x || area.w != drawnArea_.w || area.h != drawnArea_.h;
    if (!drawing_) {
        // A renderer without target textures draws the panel straight onto the window.
        layOut(area, status);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        return;
    }
    if (stale) {
        layOut(area, status);
        SDL_SetRenderTarget(renderer_, drawing_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_SetRenderTarget(renderer_, nullptr);
        drawnArea_ = area;
        drawnAtMs_ = nowMs;
        inputSinceDrawn_ = false;
    }
    SDL_RenderCopy(renderer_, drawing_, &outputArea, &outputArea);
}

void InsightPanel::layOut(const SDL_Rect& area, const PanelStatus& status) {
    const InsightSnapshot snapshot = insight_.snapshot(true);
    trialRate_.sample(RateMeter::Clock::now(), snapshot.trials);
    // The log's size is asked of the file system twice a second at most.
    const std::uint64_t nowMs = SDL_GetTicks64();
    if (nowMs - lastSizeCheckMs_ >= 500 || lastSizeCheckMs_ == 0) {
        lastSizeCheckMs_ = nowMs;
        recordLogBytes_.reset();
        if (snapshot.recording) {
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(snapshot.recordLogPath, error);
            if (!error) recordLogBytes_ = size;
        }
    }

    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(area.x), static_cast<float>(area.y)));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(area.w), static_cast<float>(area.h)));
    ImGui::Begin("Insight", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    if (broodView_ && broodView_->onShow()) {
        broodView_->draw();
    } else {
        drawFigures(snapshot, status);
        drawTerms(snapshot);
        drawRunPlot(snapshot);
        drawLineage();
    }
    ImGui::End();
    ImGui::Render();
}

void InsightPanel::drawFigures(const InsightSnapshot& snapshot, const PanelStatus& status) {
    ImGui::Text("Gene %s", shiftJisToUtf8(snapshot.geneName).c_str());
    ImGui::Text("Pace: %s%s", status.pace.c_str(), status.paused ? "  (paused)" : "");
    ImGui::Text("Trials: %s   %.0f trials/s", withThousands(snapshot.trials).c_str(),
                trialRate_.perSecond());
    const double rate = snapshot.trials == 0
                            ? 0.0
                            : 100.0 * static_cast<double>(snapshot.acceptances) /
                                  static_cast<double>(snapshot.trials);
    ImGui::Text("Accepted: %s (%.2f %%)", withThousands(snapshot.acceptances).c_str(), rate);
    if (snapshot.recording) {
        ImGui::Text("Recording: %s", recordLogBytes_ ? byteSize(*recordLogBytes_).c_str() : "...");
    } else {
        ImGui::TextDisabled("Not recording");
    }

    ImGui::Separator();
    if (ImGui::BeginTable("individuals", 3, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableSetupColumn("");
        ImGui::TableSetupColumn("reference");
        ImGui::TableSetupColumn("mutant");
        ImGui::TableHeadersRow();
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("generation");
        ImGui::TableNextColumn();
        ImGui::Text("%d", snapshot.referenceGeneration);
        ImGui::TableNextColumn();
        if (snapshot.mutantKnown) ImGui::Text("%d", snapshot.mutantGeneration);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("life value");
        ImGui::TableNextColumn();
        ImGui::Text("%.0f", static_cast<double>(snapshot.referenceLifeValue));
        ImGui::TableNextColumn();
        if (snapshot.mutantKnown) ImGui::Text("%.0f", static_cast<double>(snapshot.mutantLifeValue));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("length");
        ImGui::TableNextColumn();
        ImGui::Text("%zu", snapshot.referenceDna.size());
        ImGui::TableNextColumn();
        if (snapshot.mutantKnown) ImGui::Text("%zu", snapshot.mutantDna.size());
        ImGui::EndTable();
    }

    ImGui::Separator();
    if (ImGui::BeginTable("kinds", 4, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("mutation");
        ImGui::TableSetupColumn("tried");
        ImGui::TableSetupColumn("accepted");
        ImGui::TableSetupColumn("rate");
        ImGui::TableHeadersRow();
        for (std::size_t kind = 0; kind < snapshot.kinds.size(); ++kind) {
            const KindTally& tally = snapshot.kinds[kind];
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(kindNames[kind]);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(withThousands(tally.tried).c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(withThousands(tally.accepted).c_str());
            ImGui::TableNextColumn();
            if (tally.tried > 0) {
                ImGui::Text("%.2f %%", 100.0 * static_cast<double>(tally.accepted) /
                                           static_cast<double>(tally.tried));
            }
        }
        ImGui::EndTable();
    }
}

void InsightPanel::drawTerms(const InsightSnapshot& snapshot) {
    if (snapshot.referenceGeneration != termsReferenceGeneration_ ||
        snapshot.referenceDna.size() != termsReferenceLength_) {
        referenceTerms_ = lifeValueTerms(snapshot.referenceDna);
        termsReferenceGeneration_ = snapshot.referenceGeneration;
        termsReferenceLength_ = snapshot.referenceDna.size();
    }
    if (snapshot.mutantKnown && snapshot.mutantGeneration != termsMutantGeneration_) {
        mutantTerms_ = lifeValueTerms(snapshot.mutantDna);
        termsMutantGeneration_ = snapshot.mutantGeneration;
    }
    ImGui::Separator();
    if (ImGui::BeginTable("terms", 3, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableSetupColumn("life value");
        ImGui::TableSetupColumn("reference");
        ImGui::TableSetupColumn("mutant");
        ImGui::TableHeadersRow();
        const bool mutant = snapshot.mutantKnown;
        auto row = [&](const char* label, auto valueOf) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(label);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(valueOf(referenceTerms_).c_str());
            ImGui::TableNextColumn();
            if (mutant) ImGui::TextUnformatted(valueOf(mutantTerms_).c_str());
        };
        row("block term", [](const LifeValueTerms& t) { return std::to_string(t.blockTerm); });
        row("symmetry term", [](const LifeValueTerms& t) { return std::to_string(t.symmetryTerm); });
        row("border", [](const LifeValueTerms& t) {
            return std::string(t.reachesBorder ? "reached: 0" : "clear");
        });
        ImGui::EndTable();
    }
    bool overlay = overlayShown_;
    if (ImGui::Checkbox("Explain the creature on display (F2)", &overlay)) overlayShown_ = overlay;
}

void InsightPanel::selectIndividual(std::size_t index) {
    selected_ = index;
    selectedDna_ = history_->dnaAt(index);
    selectedTerms_ = lifeValueTerms(selectedDna_);
    const RgbImage picture = creaturePicture(selectedDna_, 1);
    if (!selectedPicture_) {
        selectedPicture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                             picture.width, picture.height);
    }
    if (selectedPicture_) {
        SDL_UpdateTexture(selectedPicture_, nullptr, picture.rgb.data(), picture.width * 3);
    }
}

void InsightPanel::drawLineage() {
    if (!history_) return;
    const std::size_t count = history_->size();
    if (count == 0) return;
    ImGui::Separator();
    ImGui::Text("Lineage: %s individuals, %s in memory", withThousands(count).c_str(),
                byteSize(history_->memoryBytes()).c_str());
    ImGui::Checkbox("Follow the latest", &followLatest_);

    std::size_t wanted = selected_.value_or(count - 1);
    if (followLatest_ || wanted >= count) wanted = history_->currentIndex();
    int picked = static_cast<int>(wanted);
    ImGui::SetNextItemWidth(-1);
    if (ImGui::SliderInt("##individual", &picked, 0, static_cast<int>(count - 1), "individual %d")) {
        followLatest_ = false;
        wanted = static_cast<std::size_t>(picked);
    }

    // Every individual, listed without drawing those out of sight.
    if (ImGui::BeginChild("timeline", ImVec2(0, 110), true)) {
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(count));
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const HistoryEntry entry = history_->entry(static_cast<std::size_t>(row));
                char label[128];
                std::snprintf(label, sizeof label, "%6d  gen %9d  life %5.0f  len %5u  rnd %8u%s", row,
                              entry.birthGeneration, static_cast<double>(entry.lifeValue),
                              entry.dnaLength, entry.randomState, entry.pickedByHand ? "  picked" : "");
                if (ImGui::Selectable(label, static_cast<std::size_t>(row) == wanted)) {
                    followLatest_ = false;
                    wanted = static_cast<std::size_t>(row);
                }
            }
        }
    }
    ImGui::EndChild();

    if (!selected_ || *selected_ != wanted) selectIndividual(wanted);
    const HistoryEntry entry = history_->entry(wanted);
    if (selectedPicture_) {
        ImGui::Image(static_cast<ImTextureID>(selectedPicture_), ImVec2(creatureSide, creatureSide));
        ImGui::SameLine();
    }
    ImGui::BeginGroup();
    ImGui::Text("individual %zu", wanted);
    ImGui::Text("born in generation %d", entry.birthGeneration);
    ImGui::Text("life value %.0f", static_cast<double>(entry.lifeValue));
    ImGui::Text("  block term %d", selectedTerms_.blockTerm);
    ImGui::Text("  symmetry term %d", selectedTerms_.symmetryTerm);
    ImGui::Text("length %u", entry.dnaLength);
    if (wanted > 0) ImGui::Text("parent: individual %zu", history_->parentOf(wanted));
    // What `evolve --random-state` takes to repeat the run after this individual.
    ImGui::Text("generator state %u", entry.randomState);
    if (entry.pickedByHand) ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.0f, 1.0f), "picked by hand");
    ImGui::EndGroup();

    if (requests_) {
        if (ImGui::Button("Branch from here")) {
            requests_->requestBranch(wanted);
            followLatest_ = true;
            lastRequest_ = "branched from individual " + std::to_string(wanted);
        }
        ImGui::SetNextItemWidth(150);
        ImGui::InputTextWithHint("##name", "file name", saveName_.data(), saveName_.size());
        ImGui::SameLine();
        if (ImGui::Button("Save as...") && saveName_[0] != '\0') {
            const std::string name(saveName_.data());
            requests_->requestSaveAs(wanted, name);
            lastRequest_ = "saving individual " + std::to_string(wanted) + " as " + saveAsFileName(name);
        }
        if (!lastRequest_.empty()) ImGui::TextDisabled("%s", lastRequest_.c_str());
    }

    if (ImGui::BeginChild("dna", ImVec2(0, 0), true)) {
        // A long DNA is shown in part: the panel is for looking, the file for keeping.
        constexpr std::size_t shownLetters = 6000;
        if (selectedDna_.size() <= shownLetters) {
            ImGui::TextWrapped("%s", selectedDna_.c_str());
        } else {
            ImGui::TextWrapped("%s... (%zu more letters)", selectedDna_.substr(0, shownLetters).c_str(),
                               selectedDna_.size() - shownLetters);
        }
    }
    ImGui::EndChild();
}

void InsightPanel::drawRunPlot(const InsightSnapshot& snapshot) {
    ImGui::Separator();
    plotAgainstGeneration("Life value", snapshot.series, lifeValueOf, IM_COL32(110, 220, 110, 255), 90);
    plotAgainstGeneration("DNA length", snapshot.series, lengthOf, IM_COL32(110, 170, 255, 255), 70);
}

}  // namespace codon
