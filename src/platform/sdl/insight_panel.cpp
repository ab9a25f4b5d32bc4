// Drawing the insight panel with Dear ImGui.
#include "platform/sdl/insight_panel.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "mutation/mutation.h"
#include "platform/charset.h"

namespace codon {

namespace {

// Each frame, render copies the run's state into one snapshot and builds a single fixed ImGui
// window from it, so the tables and both plots agree with each other. The constructor sets up the
// ImGui context and its two backends, and the destructor takes them down in reverse. Between
// frames, handleEvent feeds input to ImGui and reports whether the panel keeps it. Only the trial
// rate meter and the last known log size carry over from frame to frame. The free functions above
// the class methods format numbers and draw one curve.
const char* const kindNames[] = {"insertion", "substitution", "deletion", "duplication", "loss"};

// A comma goes in wherever the number of digits still to come is a multiple of three, but not
// before the first digit. 1234567 has seven digits, so commas fall before indexes 1 and 4, giving
// 1,234,567.
std::string withThousands(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// A unit is used only from ten of it upwards, so small sizes keep their precision: 10239 prints as
// "10239 bytes" and 10240 as "10.0 KiB". Even the largest 64-bit count fits in the buffer.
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
    // Drawing through the draw list does not move ImGui's layout cursor, so this reserves the
    // box's space. It comes before the return for an empty series, so that a run without points
    // still shows an empty box and what follows is placed below it.
    ImGui::Dummy(ImVec2(width, height));
    if (series.empty()) return;

    const double firstGeneration = series.front().generation;
    // Keeps the horizontal span at one generation or more, because place divides by it. A series
    // with a single point at generation 7 is scaled over 7 to 8.
    const double lastGeneration = std::max<double>(series.back().generation, firstGeneration + 1);
    float low = valueOf(series.front()), high = low;
    for (const SeriesPoint& point : series) {
        low = std::min(low, valueOf(point));
        high = std::max(high, valueOf(point));
    }
    // A flat curve would otherwise divide by zero in place. A series that stays at 50 is scaled
    // from 50 to 51, so it runs along the bottom of the box and the upper label reads 51.
    if (high <= low) high = low + 1;
    const float inset = 4.0f;
    // Maps a generation and a value to a pixel inside the inset. Screen y grows downwards, so the
    // height is subtracted from the bottom edge: low lands at the bottom and high at the top.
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
        // The corner of the step: the previous value is carried to the new generation before the
        // line jumps. Points (0, 10) and (4, 15) become (0, 10), (4, 10), (4, 15), and n points
        // give 2n - 1 corners.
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
    // Prints the series' own ends and not the widened span, so a single point at generation 7
    // reads "generation 7 .. 7".
    std::snprintf(range, sizeof range, "generation %d .. %d", series.front().generation,
                  series.back().generation);
    // The text is measured first so that it can be set flush with the right edge, whatever the
    // number of digits.
    const ImVec2 size = ImGui::CalcTextSize(range);
    draw->AddText(ImVec2(corner.x - size.x - inset, corner.y - size.y - 2),
                  IM_COL32(200, 200, 200, 255), range);
}

float lifeValueOf(const SeriesPoint& point) { return point.lifeValue; }
// A float holds whole numbers exactly up to 16777216, which bounds the lengths plotted without
// rounding.
float lengthOf(const SeriesPoint& point) { return static_cast<float>(point.dnaLength); }

}  // namespace

// The panel keeps the renderer pointer and the reference to insight without owning them, so both
// must outlive it. The context has to exist before GetIO and before either backend is started.
InsightPanel::InsightPanel(SDL_Window* window, SDL_Renderer* renderer, RunInsight& insight)
    : renderer_(renderer), insight_(insight) {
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

// The backends go before the context they are registered in. The renderer backend frees its
// textures here, so the panel must be destroyed while the SDL renderer still exists.
InsightPanel::~InsightPanel() {
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// While the panel is hidden, ImGui sees no events and nothing is held back. Otherwise ImGui gets
// every event first, and the return value only decides whether the caller may use it too. The
// capture flags are worked out when a frame begins, so they reflect the last frame drawn.
bool InsightPanel::handleEvent(const SDL_Event& event, bool panelShown) {
    if (!panelShown) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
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

void InsightPanel::render(const SDL_Rect& area, const PanelStatus& status) {
    const InsightSnapshot snapshot = insight_.snapshot(true);
    // Sampled before drawFigures, which reads the rate from the same meter.
    trialRate_.sample(RateMeter::Clock::now(), snapshot.trials);
    // The log's size is asked of the file system twice a second at most.
    const std::uint64_t nowMs = SDL_GetTicks64();
    // The zero test makes the first frame check at once. After a check at 1200 ms, a frame at 1216
    // ms reuses the size and one at 1700 ms asks again.
    if (nowMs - lastSizeCheckMs_ >= 500 || lastSizeCheckMs_ == 0) {
        lastSizeCheckMs_ = nowMs;
        // Cleared first, so that a stopped recording or a failed query does not leave an old size
        // on show.
        recordLogBytes_.reset();
        if (snapshot.recording) {
            std::error_code error;
            // The overload with an error code does not throw when the file cannot be read; the
            // size just stays unknown until a later check.
            const std::uintmax_t size = std::filesystem::file_size(snapshot.recordLogPath, error);
            if (!error) recordLogBytes_ = size;
        }
    }

    // The backends go first because they give ImGui the display size, time and input that NewFrame
    // works from.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(area.x), static_cast<float>(area.y)));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(area.w), static_cast<float>(area.h)));
    ImGui::Begin("Insight", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    drawFigures(snapshot, status);
    drawRunPlot(snapshot);
    // End is due whatever Begin returned, and Render closes the frame so that its draw data can be
    // fetched.
    ImGui::End();
    ImGui::Render();

    SDL_Rect clip = area;
    SDL_RenderSetClipRect(renderer_, &clip);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // Lifts the clip again; otherwise whatever the caller draws next would be cut to the panel's
    // area.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void InsightPanel::drawFigures(const InsightSnapshot& snapshot, const PanelStatus& status) {
    // ImGui takes UTF-8, while the gene name is held in Shift-JIS.
    ImGui::Text("Gene %s", shiftJisToUtf8(snapshot.geneName).c_str());
    ImGui::Text("Pace: %s%s", status.pace.c_str(), status.paused ? "  (paused)" : "");
    ImGui::Text("Trials: %s   %.0f trials/s", withThousands(snapshot.trials).c_str(),
                trialRate_.perSecond());
    // Before the first trial the rate is shown as zero instead of dividing by zero. 25 acceptances
    // in 2000 trials give 1.25.
    const double rate = snapshot.trials == 0
                            ? 0.0
                            : 100.0 * static_cast<double>(snapshot.acceptances) /
                                  static_cast<double>(snapshot.trials);
    ImGui::Text("Accepted: %s (%.2f %%)", withThousands(snapshot.acceptances).c_str(), rate);
    if (snapshot.recording) {
        // The dots stand for a size not known, either because the query failed or because
        // recording began after the last check.
        ImGui::Text("Recording: %s", recordLogBytes_ ? byteSize(*recordLogBytes_).c_str() : "...");
    } else {
        ImGui::TextDisabled("Not recording");
    }

    ImGui::Separator();
    // EndTable may be called only when BeginTable returned true, hence its place inside the block.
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
        // The column has already been advanced, so an unknown mutant leaves a blank cell and the
        // rows below keep their places.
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
            // Names are matched to tallies by position alone, so kindNames must follow the order
            // of snapshot.kinds and have at least as many entries.
            ImGui::TextUnformatted(kindNames[kind]);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(withThousands(tally.tried).c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(withThousands(tally.accepted).c_str());
            ImGui::TableNextColumn();
            // A kind not yet tried has no rate, so its cell stays blank.
            if (tally.tried > 0) {
                ImGui::Text("%.2f %%", 100.0 * static_cast<double>(tally.accepted) /
                                           static_cast<double>(tally.tried));
            }
        }
        ImGui::EndTable();
    }
}

// Both plots take the same series and the full content width, so a given generation sits at the
// same horizontal place in each.
void InsightPanel::drawRunPlot(const InsightSnapshot& snapshot) {
    ImGui::Separator();
    plotAgainstGeneration("Life value", snapshot.series, lifeValueOf, IM_COL32(110, 220, 110, 255), 90);
    plotAgainstGeneration("DNA length", snapshot.series, lengthOf, IM_COL32(110, 170, 255, 255), 70);
}

}  // namespace codon
