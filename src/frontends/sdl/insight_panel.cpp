// Drawing the insight panel with Dear ImGui.
#include "frontends/sdl/insight_panel.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "frontends/sdl/brood_view.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "mutation/mutation.h"
#include "pictures/creature_picture.h"
#include "pictures/film_encoder.h"
#include "pictures/film_file.h"
#include "pictures/lineage_film.h"
#include "machine/charset.h"

namespace codon {

namespace {

const char* const kindNames[] = {"insertion", "substitution", "deletion", "duplication", "loss"};
// Said while Space has hidden the mutants.
const char* const mutantsHiddenLine = "Mutants hidden (Space shows them)";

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

// The line that leads to the reference now: after a branch the series goes back in generation,
// and the stretch it left is no ancestor of what is shown. Walked back from the latest point,
// each point kept is born before the one kept after it.
std::vector<SeriesPoint> currentLine(const std::vector<SeriesPoint>& series) {
    std::vector<SeriesPoint> line;
    for (auto point = series.rbegin(); point != series.rend(); ++point) {
        if (line.empty() || point->generation < line.back().generation) line.push_back(*point);
    }
    return {line.rbegin(), line.rend()};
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
    if (filmThread_.joinable()) filmThread_.join();
    drawing_.reset();
    selectedPicture_.reset();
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
                       area.x != drawnArea_.x || area.w != drawnArea_.w || area.h != drawnArea_.h;
    if (!drawing_) {
        // A renderer without target textures draws the panel straight onto the window.
        layOut(area, status);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        return;
    }
    if (stale) {
        layOut(area, status);
        SDL_SetRenderTarget(renderer_, drawing_.get());
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_SetRenderTarget(renderer_, nullptr);
        drawnArea_ = area;
        drawnAtMs_ = nowMs;
        inputSinceDrawn_ = false;
    }
    SDL_RenderCopy(renderer_, drawing_.get(), &outputArea, &outputArea);
}

void InsightPanel::layOut(const SDL_Rect& area, const PanelStatus& status) {
    layOutOnce(area, status);
    // A scroll asked for takes effect in the next frame: the list is laid out once more at once
    // so that what is drawn shows the picked row.
    if (relayoutWanted_) {
        relayoutWanted_ = false;
        layOutOnce(area, status);
    }
}

void InsightPanel::layOutOnce(const SDL_Rect& area, const PanelStatus& status) {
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
        // Three tabs, so that each part fits the panel's height at the window's first size and
        // nothing a person acts on lies below the visible area.
        if (ImGui::BeginTabBar("parts")) {
            if (ImGui::BeginTabItem("Run")) {
                drawFigures(snapshot, status);
                drawTerms(snapshot);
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

void InsightPanel::drawFigures(const InsightSnapshot& snapshot, const PanelStatus& status) {
    ImGui::Text("Gene %s", shiftJisToUtf8(snapshot.geneName).c_str());
    ImGui::Text("Pace: %s%s", status.pace.c_str(), status.paused ? "  (paused)" : "");
    // The screen shows page 1 at each acceptance even while the mutants are hidden (while the
    // bell rings, most of the time), so the underline alone would not tell.
    if (snapshot.mutantsHidden) ImGui::TextUnformatted(mutantsHiddenLine);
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
        ImGui::Text("%d", status.screen.reference.generation.value_or(snapshot.referenceGeneration));
        ImGui::TableNextColumn();
        if (status.screen.mutant.generation) {
            ImGui::Text("%d", *status.screen.mutant.generation);
        } else if (snapshot.mutantKnown) {
            ImGui::Text("%d", snapshot.mutantGeneration);
        }
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("life value");
        ImGui::TableNextColumn();
        ImGui::Text("%.0f", static_cast<double>(
                                status.screen.reference.lifeValue.value_or(snapshot.referenceLifeValue)));
        ImGui::TableNextColumn();
        if (status.screen.mutant.lifeValue) {
            ImGui::Text("%.0f", static_cast<double>(*status.screen.mutant.lifeValue));
        } else if (snapshot.mutantKnown) {
            ImGui::Text("%.0f", static_cast<double>(snapshot.mutantLifeValue));
        }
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
        // The terms take a mutant's whole text, which is copied only now and then: the heading
        // says which mutant they are of.
        char mutantHeading[48] = "mutant";
        if (snapshot.mutantKnown) {
            std::snprintf(mutantHeading, sizeof mutantHeading, "mutant %d", snapshot.mutantGeneration);
        }
        ImGui::TableSetupColumn("life value");
        ImGui::TableSetupColumn("reference");
        ImGui::TableSetupColumn(mutantHeading);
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
        selectedPicture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                                 picture.width, picture.height));
    }
    if (selectedPicture_) {
        SDL_UpdateTexture(selectedPicture_.get(), nullptr, picture.rgb.data(), picture.width * 3);
    }
}

std::vector<std::size_t> InsightPanel::lineToCurrent() const {
    std::vector<std::size_t> line;
    for (std::size_t at = history_->currentIndex();; at = history_->parentOf(at)) {
        line.push_back(at);
        if (at == 0) break;
    }
    return {line.rbegin(), line.rend()};
}

void InsightPanel::startPlay(std::size_t from) {
    playLine_ = lineToCurrent();
    // From the picked individual when it is on the line to the reference, else from the start.
    const auto at = std::find(playLine_.begin(), playLine_.end(), from);
    playAt_ = at == playLine_.end() || *at == playLine_.back() ? 0 : static_cast<std::size_t>(at - playLine_.begin());
    playing_ = true;
    followLatest_ = false;
    playStepMs_ = SDL_GetTicks64();
}

std::optional<std::size_t> InsightPanel::advancePlay() {
    if (!playing_ || playLine_.empty()) return std::nullopt;
    const std::uint64_t nowMs = SDL_GetTicks64();
    const std::uint64_t stepMs = 1000 / static_cast<std::uint64_t>(std::max(1, playFps_));
    while (nowMs - playStepMs_ >= stepMs && playAt_ + 1 < playLine_.size()) {
        ++playAt_;
        playStepMs_ += stepMs;
    }
    if (playAt_ + 1 >= playLine_.size()) playing_ = false;
    inputSinceDrawn_ = true;
    return playLine_[playAt_];
}

void InsightPanel::exportFilm(const InsightSnapshot& snapshot) {
    if (film_ && !film_->done) return;
    if (filmThread_.joinable()) filmThread_.join();
    std::vector<std::size_t> line = lineToCurrent();
    // A film of a long run is kept to a length one watches: frames spread over the whole line.
    if (line.size() > maxFilmFrames) {
        std::vector<std::size_t> spread;
        for (std::size_t n = 0; n < maxFilmFrames; ++n) {
            spread.push_back(line[static_cast<std::size_t>(evenlySpreadIndex(n, maxFilmFrames, line.size()))]);
        }
        line = std::move(spread);
    }
    const std::filesystem::path folder =
        snapshot.recordLogPath.empty() ? std::filesystem::path(".") : snapshot.recordLogPath.parent_path();
    std::string name = shiftJisToUtf8(snapshot.geneName);
    if (name.empty()) name = "lineage";
    // An earlier film is kept: the new one takes the next free name.
    std::filesystem::path path = folder / (name + ".gif");
    for (int n = 2; std::filesystem::exists(path); ++n) path = folder / (name + "-" + std::to_string(n) + ".gif");
    film_ = std::make_shared<FilmExport>();
    film_->path = path;
    film_->total = line.size();
    const FilmShape shape{defaultFilmScale, playFps_};
    std::vector<HistoryEntry> entries;
    for (std::size_t index : line) entries.push_back(history_->entry(index));
    // Written on a thread of its own: the window stays live, and the history is safe to read
    // from any thread.
    filmThread_ = std::thread([film = film_, history = history_, line = std::move(line),
                               entries = std::move(entries), shape] {
        try {
            writeFilmFile(film->path, [&](std::FILE* out) {
                const auto encoder = makeFilmEncoder(FilmFormat::gif, out, filmFrameWidth(shape), filmFrameHeight(shape));
                FilmMaker maker(*encoder, shape);
                for (std::size_t n = 0; n < line.size(); ++n) {
                    maker.add(history->dnaAt(line[n]), entries[n].birthGeneration, entries[n].lifeValue);
                    film->made = n + 1;
                }
                maker.finish();
            });
            film->failure.clear();
        } catch (const std::exception& error) {
            std::lock_guard lock(film->mutex);
            film->failure = error.what();
        }
        film->done = true;
    });
}

void InsightPanel::drawLineage(const InsightSnapshot& snapshot, const PanelStatus& status) {
    const std::size_t count = history_->size();
    const std::optional<std::size_t> played = advancePlay();
    if (count == 0) return;
    ImGui::Text("%s individuals, %s in memory", withThousands(count).c_str(),
                byteSize(history_->memoryBytes()).c_str());
    ImGui::SameLine();
    ImGui::Checkbox("Follow", &followLatest_);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Follow the latest individual");

    std::size_t wanted = played.value_or(selected_.value_or(count - 1));
    if ((followLatest_ && !played) || wanted >= count) wanted = history_->currentIndex();
    bool scrollList = wanted != listShown_;
    int picked = static_cast<int>(wanted);
    ImGui::SetNextItemWidth(-1);
    if (ImGui::SliderInt("##individual", &picked, 0, static_cast<int>(count - 1), "individual %d")) {
        followLatest_ = false;
        playing_ = false;
        wanted = static_cast<std::size_t>(picked);
        scrollList = true;
    }

    // Every individual, listed without drawing those out of sight; it follows the pick, however
    // it was made.
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    const float listHeight = std::clamp(ImGui::GetContentRegionAvail().y * 0.22f, 3 * rowHeight + 8, 8 * rowHeight + 8);
    if (ImGui::BeginChild("timeline", ImVec2(0, listHeight), true)) {
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(count), rowHeight);
        // The picked row is laid out even when out of sight, so that the list can be scrolled
        // to it.
        if (scrollList) clipper.ForceDisplayRangeByIndices(static_cast<int>(wanted), static_cast<int>(wanted) + 1);
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const HistoryEntry entry = history_->entry(static_cast<std::size_t>(row));
                char label[128];
                std::snprintf(label, sizeof label, "%6d  gen %9d  life %5.0f  len %5u  rnd %8u%s", row,
                              entry.birthGeneration, static_cast<double>(entry.lifeValue),
                              entry.dnaLength, entry.randomState, entry.pickedByHand ? "  picked" : "");
                const bool isWanted = static_cast<std::size_t>(row) == wanted;
                if (ImGui::Selectable(label, isWanted)) {
                    followLatest_ = false;
                    playing_ = false;
                    wanted = static_cast<std::size_t>(row);
                } else if (isWanted && scrollList) {
                    ImGui::SetScrollHereY(0.5f);
                    relayoutWanted_ = true;
                }
            }
        }
    }
    ImGui::EndChild();
    listShown_ = wanted;

    if (!selected_ || *selected_ != wanted) selectIndividual(wanted);
    const HistoryEntry entry = history_->entry(wanted);
    // The picture shrinks in a short panel, so that the buttons under it stay in sight; the
    // details go beside it when there is room for their longest line, else under it.
    const float side = ImGui::GetContentRegionAvail().y >= creatureSide + 7 * rowHeight ? creatureSide : creatureSide * 2 / 3.0f;
    char bornLine[64];
    std::snprintf(bornLine, sizeof bornLine, "born in generation %d", entry.birthGeneration);
    const float detailsWidth = ImGui::CalcTextSize(bornLine).x;
    const bool beside = ImGui::GetContentRegionAvail().x >= side + ImGui::GetStyle().ItemSpacing.x + detailsWidth;
    if (selectedPicture_) {
        ImGui::Image(static_cast<ImTextureID>(selectedPicture_.get()), ImVec2(side, side));
        if (beside) ImGui::SameLine();
    }
    ImGui::BeginGroup();
    ImGui::Text("individual %zu", wanted);
    ImGui::TextUnformatted(bornLine);
    ImGui::Text("life value %.0f", static_cast<double>(entry.lifeValue));
    ImGui::Text("  block term %d", selectedTerms_.blockTerm);
    ImGui::Text("  symmetry term %d", selectedTerms_.symmetryTerm);
    ImGui::Text("length %u", entry.dnaLength);
    if (wanted > 0) ImGui::Text("parent: individual %zu", history_->parentOf(wanted));
    // What `evolve --random-state` takes to repeat the run after this individual.
    ImGui::Text("generator state %u", entry.randomState);
    if (entry.pickedByHand) ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.0f, 1.0f), "picked by hand");
    ImGui::EndGroup();

    // Play and Export film: the line from the start (or the picked individual) to the reference.
    if (ImGui::Button(playing_ ? "Stop" : "Play")) {
        if (playing_) {
            playing_ = false;
        } else {
            startPlay(wanted);
        }
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Play the line from individual 0, or the picked one, to the reference");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(90);
    ImGui::SliderInt("##fps", &playFps_, 1, 50, "%d a second");
    ImGui::SameLine();
    const bool exporting = film_ && !film_->done;
    if (exporting) ImGui::BeginDisabled();
    if (ImGui::Button("Export film...")) exportFilm(snapshot);
    if (exporting) ImGui::EndDisabled();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Write the line to the reference as NAME.gif in the run's folder");

    if (requests_) {
        if (ImGui::Button("Branch from here")) {
            requests_->requestBranch(wanted);
            followLatest_ = true;
            playing_ = false;
            lastRequest_ = "branched from individual " + std::to_string(wanted);
            pendingSave_.reset();
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(std::max(60.0f, ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize("Save as...").x -
                                                    3 * ImGui::GetStyle().ItemSpacing.x));
        ImGui::InputTextWithHint("##name", "file name", saveName_.data(), saveName_.size());
        ImGui::SameLine();
        if (ImGui::Button("Save as...") && saveName_[0] != '\0') {
            const std::string name(saveName_.data());
            requests_->requestSaveAs(wanted, name);
            const std::filesystem::path folder = snapshot.recordLogPath.empty()
                                                     ? std::filesystem::path(".")
                                                     : snapshot.recordLogPath.parent_path();
            const std::filesystem::path file = saveAsFileName(name);
            pendingSave_ = PendingSave{file.is_absolute() ? file : folder / file, wanted,
                                       std::filesystem::file_time_type::clock::now(), SDL_GetTicks64()};
            lastRequest_ = "saving individual " + std::to_string(wanted) + " as " + saveAsFileName(name) + "...";
        }
    }
    noteSaveOutcome(status);
    if (film_) {
        std::lock_guard lock(film_->mutex);
        if (!film_->done) {
            ImGui::TextWrapped("exporting the film: %zu of %zu frames", film_->made.load(), film_->total);
            inputSinceDrawn_ = true;
        } else if (!film_->failure.empty()) {
            ImGui::TextWrapped("the film was not written: %s", film_->failure.c_str());
        } else {
            ImGui::TextWrapped("film of %zu frames written: %s", film_->total, film_->path.string().c_str());
        }
    }
    if (!lastRequest_.empty()) ImGui::TextWrapped("%s", lastRequest_.c_str());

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

void InsightPanel::noteSaveOutcome(const PanelStatus& status) {
    if (!pendingSave_) return;
    // A save is made by the run between two trials: the file's arrival tells it is done.
    std::error_code error;
    const auto written = std::filesystem::last_write_time(pendingSave_->path, error);
    if (!error && written + std::chrono::seconds(2) >= pendingSave_->askedAt) {
        lastRequest_ = "saved individual " + std::to_string(pendingSave_->individual) + " as " +
                       pendingSave_->path.string();
        pendingSave_.reset();
        return;
    }
    if (status.paused) {
        lastRequest_ = "the save is made when the run goes on (paused)";
        pendingSave_->askedAtMs = SDL_GetTicks64();
        return;
    }
    if (SDL_GetTicks64() - pendingSave_->askedAtMs > 3000) {
        lastRequest_ = "not saved as " + pendingSave_->path.string() + ": see the message on the screen";
        pendingSave_.reset();
    }
}

void InsightPanel::drawRunPlot(const InsightSnapshot& snapshot) {
    const std::vector<SeriesPoint> line = currentLine(snapshot.series);
    // Both plots share the tab's height, two label lines taken off.
    const float room = ImGui::GetContentRegionAvail().y - 2 * ImGui::GetTextLineHeightWithSpacing() -
                       2 * ImGui::GetStyle().ItemSpacing.y;
    const float height = std::clamp(room / 2, 40.0f, 200.0f);
    plotAgainstGeneration("Life value (the reference's line)", line, lifeValueOf, IM_COL32(110, 220, 110, 255),
                          height);
    plotAgainstGeneration("DNA length", line, lengthOf, IM_COL32(110, 170, 255, 255), height);
}

}  // namespace codon
