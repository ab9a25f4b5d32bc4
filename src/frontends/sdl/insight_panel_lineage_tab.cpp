// The insight panel's Lineage tab: every individual of the run's history, the picked one with
// its picture and figures, playing and exporting the line to the reference as a film,
// branching from an individual and saving it as a gene file.
#include "frontends/sdl/insight_panel.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frontends/sdl/insight_panel_text.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "machine/charset.h"
#include "pictures/creature_picture.h"
#include "pictures/film_encoder.h"
#include "pictures/film_file.h"
#include "pictures/lineage_film.h"

namespace codon {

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
    playAt_ = at == playLine_.end() || *at == playLine_.back()
                  ? 0
                  : static_cast<std::size_t>(at - playLine_.begin());
    if (playRisesOnly_) {
        // Only where the life value rose: the first shown, then each that beats the last shown.
        std::vector<std::size_t> rises;
        for (std::size_t k = playAt_; k < playLine_.size(); ++k) {
            const std::size_t index = playLine_[k];
            if (rises.empty() ||
                history_->entry(index).lifeValue > history_->entry(rises.back()).lifeValue) {
                rises.push_back(index);
            }
        }
        playLine_ = std::move(rises);
        playAt_ = 0;
    }
    playing_ = true;
    followLatest_ = false;
    playStepMs_ = SDL_GetTicks64();
    playStepUs_ = 0;
}

std::optional<std::size_t> InsightPanel::advancePlay() {
    if (!playing_ || playLine_.empty()) return std::nullopt;
    const std::uint64_t nowMs = SDL_GetTicks64();
    // Counted in microseconds, so that a pace above 1000 / 2 a second keeps its own step.
    const std::uint64_t stepUs = 1000000 / static_cast<std::uint64_t>(std::clamp(playFps_, 1, fastestPlay));
    while ((nowMs - playStepMs_) * 1000 >= playStepUs_ + stepUs && playAt_ + 1 < playLine_.size()) {
        ++playAt_;
        playStepUs_ += stepUs;
    }
    // What is whole milliseconds is moved into the start, so that the sum stays small.
    playStepMs_ += playStepUs_ / 1000;
    playStepUs_ %= 1000;
    if (playAt_ + 1 >= playLine_.size()) playing_ = false;
    inputSinceDrawn_ = true;
    return playLine_[playAt_];
}

std::filesystem::path InsightPanel::filmPath(const InsightSnapshot& snapshot,
                                             const std::string& typed) const {
    const std::filesystem::path folder = snapshot.recordLogPath.empty()
                                             ? std::filesystem::path(".")
                                             : snapshot.recordLogPath.parent_path();
    std::string name = typed.empty() ? shiftJisToUtf8(snapshot.geneName) : typed;
    if (name.empty()) name = "lineage";
    std::filesystem::path file(name);
    if (!file.has_extension()) file += ".gif";
    if (file.is_relative()) file = folder / file;
    // An earlier film is kept: the new one takes the next free name.
    const std::filesystem::path stem = file.parent_path() / file.stem();
    const std::string extension = file.extension().string();
    std::error_code error;
    for (int n = 2; std::filesystem::exists(file, error); ++n) {
        file = stem;
        file += "-" + std::to_string(n) + extension;
    }
    return file;
}

void InsightPanel::drawFilmDialog(const InsightSnapshot& snapshot) {
    if (!ImGui::BeginPopup("export film")) return;
    ImGui::TextUnformatted("Write the line to the reference as a GIF film, named:");
    ImGui::SetNextItemWidth(std::max(160.0f, ImGui::GetContentRegionAvail().x));
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered = ImGui::InputText("##film", filmName_.data(), filmName_.size(),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    const std::filesystem::path path = filmPath(snapshot, std::string(filmName_.data()));
    ImGui::TextDisabled("in %s", path.string().c_str());
    if (!filmNameProblem_.empty()) ImGui::TextWrapped("%s", filmNameProblem_.c_str());
    if (ImGui::Button("Export") || entered) {
        std::error_code error;
        if (!std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(), error)) {
            filmNameProblem_ = "no such folder: " + path.parent_path().string();
        } else {
            filmNameProblem_.clear();
            exportFilm(path);
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGuiKey_Escape)) {
        filmNameProblem_.clear();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void InsightPanel::exportFilm(const std::filesystem::path& path) {
    if (film_ && !film_->done) return;
    if (filmThread_.joinable()) filmThread_.join();
    std::vector<std::size_t> line = lineToCurrent();
    // A film of a long run is kept to a length one watches: frames spread over the whole line.
    if (line.size() > maxFilmFrames) {
        std::vector<std::size_t> spread;
        for (std::size_t n = 0; n < maxFilmFrames; ++n) {
            spread.push_back(
                line[static_cast<std::size_t>(evenlySpreadIndex(n, maxFilmFrames, line.size()))]);
        }
        line = std::move(spread);
    }
    film_ = std::make_shared<FilmExport>();
    film_->path = path;
    film_->total = line.size();
    // A film's frames keep to what GIF players show; playing in the panel may go faster.
    const FilmShape shape{defaultFilmScale, std::clamp(playFps_, 1, fastestFilm)};
    std::vector<HistoryEntry> entries;
    for (std::size_t index : line) entries.push_back(history_->entry(index));
    // Written on a thread of its own: the window stays live, and the history is safe to read
    // from any thread.
    filmThread_ = std::thread([film = film_, history = history_, line = std::move(line),
                               entries = std::move(entries), shape] {
        try {
            writeFilmFile(film->path, [&](std::FILE* out) {
                const auto encoder = makeFilmEncoder(FilmFormat::gif, out, filmFrameWidth(shape),
                                                     filmFrameHeight(shape));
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
    const std::size_t wanted = drawLineageList(count, played);
    drawIndividual(wanted);
    drawLineageActions(snapshot, status, wanted);
    drawSelectedDna();
}

// The count, Follow, the slider and the list of every individual; the one they pick.
std::size_t InsightPanel::drawLineageList(std::size_t count, std::optional<std::size_t> played) {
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
    // A number typed in (Ctrl+click) is brought into the history's range, never beyond it.
    if (ImGui::SliderInt("##individual", &picked, 0, static_cast<int>(count - 1), "individual %d",
                         ImGuiSliderFlags_AlwaysClamp)) {
        followLatest_ = false;
        playing_ = false;
        wanted = static_cast<std::size_t>(std::clamp(picked, 0, static_cast<int>(count - 1)));
        scrollList = true;
    }

    // Every individual, listed without drawing those out of sight; it follows the pick, however
    // it was made.
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    const float listHeight = std::clamp(ImGui::GetContentRegionAvail().y * 0.22f, 3 * rowHeight + 8,
                                        8 * rowHeight + 8);
    if (ImGui::BeginChild("timeline", ImVec2(0, listHeight), true, ImGuiWindowFlags_HorizontalScrollbar)) {
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(count), rowHeight);
        // The picked row is laid out even when out of sight, so that the list can be scrolled
        // to it.
        if (scrollList)
            clipper.ForceDisplayRangeByIndices(static_cast<int>(wanted), static_cast<int>(wanted) + 1);
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const HistoryEntry entry = history_->entry(static_cast<std::size_t>(row));
                char label[128];
                // The mark of a pick by hand comes first, so that a narrow panel never cuts it off.
                std::snprintf(label, sizeof label, "%s%6d  gen %9d  life %5.0f  len %5u  rnd %8u",
                              entry.pickedByHand ? "P" : " ", row, entry.birthGeneration,
                              static_cast<double>(entry.lifeValue), entry.dnaLength, entry.randomState);
                const bool isWanted = static_cast<std::size_t>(row) == wanted;
                const bool chosen = ImGui::Selectable(label, isWanted);
                if (entry.pickedByHand && ImGui::IsItemHovered())
                    ImGui::SetTooltip("P: picked by hand while breeding");
                if (chosen) {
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
    return wanted;
}

// The picked individual's picture and what it is: birth, life value and its terms, length,
// parent and the generator's state.
void InsightPanel::drawIndividual(std::size_t wanted) {
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    if (!selected_ || *selected_ != wanted) selectIndividual(wanted);
    const HistoryEntry entry = history_->entry(wanted);
    // The picture shrinks in a short panel, so that the buttons under it stay in sight; the
    // details go beside it when there is room for their longest line, else under it.
    const float side = ImGui::GetContentRegionAvail().y >= creatureSide + 7 * rowHeight
                           ? creatureSide
                           : creatureSide * 2 / 3.0f;
    char bornLine[64];
    std::snprintf(bornLine, sizeof bornLine, "born in generation %d", entry.birthGeneration);
    const float detailsWidth = ImGui::CalcTextSize(bornLine).x;
    const bool beside = ImGui::GetContentRegionAvail().x >=
                        side + ImGui::GetStyle().ItemSpacing.x + detailsWidth;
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
}

// What can be done with the picked individual: play or export the line to the reference,
// branch from it, save it; and how the last of those went.
void InsightPanel::drawLineageActions(const InsightSnapshot& snapshot, const PanelStatus& status,
                                      std::size_t wanted) {
    // Play and Export film: the line from the start (or the picked individual) to the reference.
    if (ImGui::Button(playing_ ? "Stop" : "Play")) {
        if (playing_) {
            playing_ = false;
        } else {
            startPlay(wanted);
        }
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Play the line from individual 0, or the picked one, to the reference");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(90);
    ImGui::SliderInt("##fps", &playFps_, 1, fastestPlay, "%d a second",
                     ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Individuals a second; a film takes %d a second at most", fastestFilm);
    ImGui::SameLine();
    ImGui::Checkbox("Rises", &playRisesOnly_);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Play only the individuals whose life value rose");
    ImGui::SameLine();
    const bool exporting = film_ && !film_->done;
    if (exporting) ImGui::BeginDisabled();
    if (ImGui::Button("Export film...")) {
        // The gene's name is offered; the dialog shows the file it will be.
        const std::string offered = filmPath(snapshot, "").filename().string();
        std::snprintf(filmName_.data(), filmName_.size(), "%s", offered.c_str());
        filmNameProblem_.clear();
        ImGui::OpenPopup("export film");
    }
    if (exporting) ImGui::EndDisabled();
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Write the line to the reference as a GIF film in the run's folder");
    drawFilmDialog(snapshot);

    if (requests_) {
        // Branch opens a new future from the individual; Replay runs its trials again as they
        // first ran, as a key script's BRANCH does.
        const auto branch = [&](bool anew) {
            if (anew) {
                requests_->requestBranchAnew(wanted);
            } else {
                requests_->requestBranch(wanted);
            }
            followLatest_ = true;
            playing_ = false;
            lastRequest_ = (anew ? "branched from individual " : "replaying from individual ") +
                           std::to_string(wanted);
            pendingSave_.reset();
        };
        if (ImGui::Button("Branch from here")) branch(true);
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip(
                "Make it the reference and evolve on with the generator as it is: a new future");
        }
        ImGui::SameLine();
        if (ImGui::Button("Replay from here")) branch(false);
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip(
                "Make it the reference with its own generator state: the trials after it run again as they first did");
        }
        ImGui::SetNextItemWidth(std::max(60.0f, ImGui::GetContentRegionAvail().x -
                                                    ImGui::CalcTextSize("Save as...").x -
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
            lastRequest_ = "saving individual " + std::to_string(wanted) + " as " + saveAsFileName(name) +
                           "...";
        }
    }
    noteSaveOutcome(status);
    if (film_) {
        std::lock_guard lock(film_->mutex);
        if (!film_->done) {
            const std::size_t made = film_->made.load();
            char overlay[64];
            std::snprintf(overlay, sizeof overlay, "%zu of %zu frames", made, film_->total);
            ImGui::TextUnformatted("exporting the film:");
            ImGui::ProgressBar(film_->total > 0
                                   ? static_cast<float>(made) / static_cast<float>(film_->total)
                                   : 0.0f,
                               ImVec2(-1.0f, 0.0f), overlay);
            inputSinceDrawn_ = true;
        } else if (!film_->failure.empty()) {
            ImGui::TextWrapped("the film was not written: %s", film_->failure.c_str());
        } else {
            ImGui::TextWrapped("film of %zu frames written: %s", film_->total,
                               film_->path.string().c_str());
        }
    }
    if (!lastRequest_.empty()) ImGui::TextWrapped("%s", lastRequest_.c_str());
}

// The picked individual's DNA.
void InsightPanel::drawSelectedDna() {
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

}  // namespace codon
